// SPDX-License-Identifier: BSD-2-Clause
// The .txt loader: colour markup, encodings, tabs and line ends, and the errors that name a
// line and column.
#include "tools/quorv_pack/txt_loader.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

using packtest::Cell;
using packtest::cell_at;

struct At {
    int row, col;
    std::uint8_t ch;
    std::uint8_t attr;
};

struct TxtCase {
    const char* name;
    std::string input;
    std::size_t rows;
    std::vector<At> cells;
};

const TxtCase kCases[] = {
    {"plain text, rest of the row blank", "Hi", 1, {{0, 0, 'H', 0x07}, {0, 2, ' ', 0x07}}},
    {"foreground keeps the background", "{1,6}A{12}B", 1, {{0, 0, 'A', 0x61}, {0, 1, 'B', 0x6C}}},
    {"foreground and background", "{15,1}X", 1, {{0, 0, 'X', 0x1F}}},
    {"two-digit colours and leading zeros", "{09,07}X", 1, {{0, 0, 'X', 0x79}}},
    {"{-} is grey on black again", "{4,2}A{-}B", 1, {{0, 1, 'B', 0x07}}},
    {"colour carries into the next line",
     "{14,1}A\nB",
     2,
     {{1, 0, 'B', 0x1E}, {0, 1, ' ', 0x07}, {1, 1, ' ', 0x07}}},
    {"{{ is a brace and nothing more",
     "{{4}x",
     1,
     {{0, 0, '{', 0x07}, {0, 1, '4', 0x07}, {0, 2, '}', 0x07}, {0, 3, 'x', 0x07}}},
    {"a lone closing brace is text", "a}b", 1, {{0, 1, '}', 0x07}}},
    {"markup takes no columns",
     std::string(40, 'x') + "{2}" + std::string(40, 'y'),
     1,
     {{0, 39, 'x', 0x07}, {0, 40, 'y', 0x02}, {0, 79, 'y', 0x02}}},
    {"tab goes to the next multiple of 8", "ab\tX\tY", 1, {{0, 8, 'X', 0x07}, {0, 16, 'Y', 0x07}}},
    {"tab spaces take the colour", "{1,2}\tX", 1, {{0, 0, ' ', 0x21}, {0, 7, ' ', 0x21}}},
    {"CR LF ends a line", "A\r\nB\r\n", 2, {{0, 1, ' ', 0x07}, {1, 0, 'B', 0x07}}},
    {"a final newline adds no row", "A\n", 1, {}},
    {"empty lines are rows", "\n\n", 2, {{1, 0, ' ', 0x07}}},
    {"empty file, no rows", "", 0, {}},
    {"UTF-8 maps to CP437",
     "\xC3\xA9\xE2\x96\x91\xE2\x96\x88\xE2\x98\xBA",
     1,
     {{0, 0, 0x82, 0x07}, {0, 1, 0xB0, 0x07}, {0, 2, 0xDB, 0x07}, {0, 3, 0x01, 0x07}}},
    {"not UTF-8, so CP437 bytes",
     "\x82\xB0{4}\xDB",
     1,
     {{0, 0, 0x82, 0x07}, {0, 1, 0xB0, 0x07}, {0, 2, 0xDB, 0x04}}},
    {"byte-order mark skipped", "\xEF\xBB\xBFX", 1, {{0, 0, 'X', 0x07}}},
    {"SUB at the end is the DOS end mark", "A\x1a", 1, {{0, 1, ' ', 0x07}}},
    {"exactly 80 columns fit", std::string(75, 'x') + "\t", 1, {{0, 74, 'x', 0x07}, {0, 79, ' ', 0x07}}},
    {"the most rows a source may have", std::string(65534, '\n') + "{1}z", 65535, {{65534, 0, 'z', 0x01}}},
};

void PrintTo(const TxtCase& c, std::ostream* os) { *os << c.name; }

class TxtMarkup : public testing::TestWithParam<TxtCase> {};

TEST_P(TxtMarkup, MakesRows)
{
    const TxtCase& c = GetParam();
    pack::Loaded l = pack::load_txt(packtest::bytes_of(c.input), "t.txt");
    ASSERT_TRUE(l.ok) << pack::describe(l.problem);
    EXPECT_EQ(l.rows.size(), c.rows);
    for (const At& a : c.cells)
        EXPECT_EQ(cell_at(l.rows, a.row, a.col), (Cell{a.ch, a.attr}))
            << "row " << a.row << " column " << a.col;
}

INSTANTIATE_TEST_SUITE_P(Table, TxtMarkup, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TxtCase>& info) {
                             std::string n;
                             for (const char* p = info.param.name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

struct TxtError {
    const char* name;
    std::string input;
    const char* where;  // the place as the message shows it
    const char* says;
};

const TxtError kErrors[] = {
    {"no CP437 glyph",
     "ok\nc\xE2\x82\xAC"
     "d",
     "p.txt:2:2:", "U+20AC"},
    {"control character in UTF-8", "ab\x01", "p.txt:1:3:", "U+0001"},
    {"unknown markup", "ab{x}", "p.txt:1:3:", "bad markup {x}"},
    {"empty braces", "{}", "p.txt:1:1:", "bad markup {}"},
    {"blank inside braces", "{ 1}", "p.txt:1:1:", "bad markup { 1}"},
    {"three numbers", "{1,2,3}", "p.txt:1:1:", "bad markup"},
    {"foreground too large", "\n\n  {16}", "p.txt:3:3:", "foreground 16 is not 0-15"},
    {"bright background", "{1,8}", "p.txt:1:1:", "background 8 is not 0-7"},
    {"unclosed markup", "abc {12", "p.txt:1:5:", "not closed"},
    {"markup does not span lines", "{1\n}", "p.txt:1:1:", "not closed"},
    {"stray carriage return", "a\rb", "p.txt:1:2:", "carriage return"},
    {"line too long", "short\n" + std::string(81, 'x'), "p.txt:2:", "81 columns"},
    {"tab past the edge", std::string(73, 'x') + "\tX", "p.txt:1:", "81 columns"},
    {"column counts characters, not bytes", "\xC3\xA9\xC3\xA9{z}", "p.txt:1:3:", "{z}"},
    {"column in a CP437 file", "\x82\x82{z}", "p.txt:1:3:", "{z}"},
    {"C1 control quoted as its bytes", "{1\xC2\x9B}", "p.txt:1:1:", "bad markup {1\\xC2\\x9B}"},
    {"control byte in a CP437 file quoted as its byte", "{1\x1B\x82}",
     "p.txt:1:1:", "bad markup {1\\x1B\xC3\xA9}"},
    {"CP437 letters 80h-9Fh quoted as letters", "{\x80\x9F}", "p.txt:1:1:", "bad markup {\xC3\x87\xC6\x92}"},
    {"long markup quoted in part", "ab{" + std::string(5000, '1') + "}",
     "p.txt:1:3:", "bad markup {111111111111111111111111...}: expected"},
    {"one row more than a source may have", std::string(65535, '\n') + "x",
     "p.txt:65536:", "text runs past row 65535"},
};

void PrintTo(const TxtError& e, std::ostream* os) { *os << e.name; }

class TxtErrors : public testing::TestWithParam<TxtError> {};

TEST_P(TxtErrors, NameLineAndColumn)
{
    const TxtError& e = GetParam();
    pack::Loaded l = pack::load_txt(packtest::bytes_of(e.input), "p.txt");
    ASSERT_FALSE(l.ok);
    std::string line = pack::describe(l.problem);
    EXPECT_EQ(line.rfind(e.where, 0), 0u) << line;
    EXPECT_NE(line.find(e.says), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Table, TxtErrors, testing::ValuesIn(kErrors));

TEST(TxtEncoding, RejectsMalformedUtf8)
{
    const char* bad[] = {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "\x80"};
    for (const char* s : bad) EXPECT_FALSE(pack::is_utf8(packtest::bytes_of(s))) << s;
    EXPECT_TRUE(pack::is_utf8(packtest::bytes_of("a\xC3\xA9\xF0\x9F\x98\x80")));
}

}  // namespace
