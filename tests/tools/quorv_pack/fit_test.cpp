// SPDX-License-Identifier: BSD-2-Clause
// Fitting a source to its article's length: padding, the error for overlong sources, cropping.
#include "tools/quorv_pack/fit.h"

#include <gtest/gtest.h>

namespace {

pack::Rows numbered(std::size_t n)
{
    pack::Rows rows(n, pack::blank_row());
    for (std::size_t i = 0; i < n; ++i) rows[i][0] = static_cast<std::uint8_t>('0' + i);
    return rows;
}

struct FitCase {
    const char* name;
    std::size_t have, wanted;
    bool crop;
    bool ok;
    const char* message;  // in the warning when ok, in the error otherwise; "" for none
};

// clang-format off
const FitCase kCases[] = {
    // name                      have wanted crop   ok     message
    { "exact",                   5,   5,     false, true,  ""                               },
    { "short is padded",         3,   5,     false, true,  "a.ans: has 3 rows; padded with blank rows to 5" },
    { "empty is padded",         0,   2,     false, true,  "has 0 rows"                     },
    { "long is an error",        7,   5,     false, false, "has 7 rows but its place holds 5" },
    { "long is cut with crop",   7,   5,     true,  true,  "a.ans: has 7 rows; cropped to 5" },
    { "crop leaves exact alone", 5,   5,     true,  true,  ""                               },
};
// clang-format on

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class Fit : public testing::TestWithParam<FitCase> {};

TEST_P(Fit, MakesTheLengthOrSaysWhy)
{
    const FitCase& c = GetParam();
    pack::Fitted f = pack::fit_rows(numbered(c.have), c.wanted, c.crop, "a.ans");
    ASSERT_EQ(f.ok, c.ok);
    if (!c.ok) {
        EXPECT_EQ(f.problem.file, "a.ans");
        EXPECT_NE(pack::describe(f.problem).find(c.message), std::string::npos) << pack::describe(f.problem);
        return;
    }
    ASSERT_EQ(f.rows.size(), c.wanted);
    if (*c.message)
        EXPECT_NE(f.warning.find(c.message), std::string::npos) << f.warning;
    else
        EXPECT_EQ(f.warning, "");
    // The source's own rows come first, in order; the padding is blank.
    for (std::size_t i = 0; i < c.wanted; ++i) {
        if (i < c.have)
            EXPECT_EQ(f.rows[i][0], '0' + i);
        else
            EXPECT_EQ(f.rows[i], pack::blank_row());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Fit, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<FitCase>& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

}  // namespace
