// SPDX-License-Identifier: BSD-2-Clause
// Raw .bin rows, and the SAUCE record that art editors append to them.
#include "tools/quorv_pack/bin_loader.h"

#include <gtest/gtest.h>

#include "test_support.h"
#include "tools/quorv_pack/sauce.h"

namespace {

std::vector<std::uint8_t> row_bytes(std::size_t rows)
{
    std::vector<std::uint8_t> b(rows * kRowBytes);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 7);
    return b;
}

// The rows with a SAUCE record after them: a binary-text one stating `columns` when that is
// not 0 (else a record of no data type, which states no width).
std::vector<std::uint8_t> with_sauce(std::vector<std::uint8_t> b, int comment_lines, int columns = 80)
{
    b.push_back(0x1A);
    if (comment_lines > 0) {
        std::string c = "COMNT" + std::string(64 * comment_lines, 'c');
        b.insert(b.end(), c.begin(), c.end());
    }
    std::string r = "SAUCE00" + std::string(87, ' ');
    r += static_cast<char>(columns > 0 ? 5 : 0);  // DataType: binary text
    r += static_cast<char>(columns / 2);          // FileType: half the width
    r += std::string(8, ' ');
    r += static_cast<char>(comment_lines);
    r.resize(128, ' ');
    b.insert(b.end(), r.begin(), r.end());
    return b;
}

TEST(BinLoader, KeepsRowsByteForByte)
{
    std::vector<std::uint8_t> b = row_bytes(3);
    pack::Loaded l = pack::load_bin(with_sauce(b, 0), "s.bin");
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(packtest::flatten(l.rows), b);
}

TEST(BinLoader, PartRowIsAnErrorAtItsFirstByte)
{
    std::vector<std::uint8_t> b = row_bytes(2);
    b.push_back(0x41);
    pack::Loaded l = pack::load_bin(with_sauce(b, 0), "s.bin");
    ASSERT_FALSE(l.ok);
    EXPECT_EQ(l.problem.place.offset, 320);
    EXPECT_NE(pack::describe(l.problem).find("s.bin: byte 320"), std::string::npos);
    EXPECT_NE(pack::describe(l.problem).find("321"), std::string::npos);
}

TEST(BinLoader, MoreRowsThanASourceMayHaveIsAnError)
{
    EXPECT_TRUE(pack::load_bin(with_sauce(row_bytes(pack::kMostRows), 0), "s.bin").ok);
    pack::Loaded l = pack::load_bin(with_sauce(row_bytes(pack::kMostRows + 1), 0), "s.bin");
    ASSERT_FALSE(l.ok);
    EXPECT_EQ(l.problem.place.offset, static_cast<long long>(pack::kMostRows) * kRowBytes);
    EXPECT_NE(pack::describe(l.problem).find("runs past row 65535"), std::string::npos)
        << pack::describe(l.problem);
}

TEST(BinLoader, DropsSauceWithOrWithoutComments)
{
    for (int comments : {0, 2}) {
        pack::Loaded l = pack::load_bin(with_sauce(row_bytes(2), comments), "s.bin");
        ASSERT_TRUE(l.ok) << comments;
        EXPECT_EQ(packtest::flatten(l.rows), row_bytes(2));
    }
}

// Without a record a .bin is 160 columns wide, the field's default, which is wider than an
// article; a narrower piece is padded to the article's 80 columns with blanks.
TEST(BinLoader, WidthIsTheRecordsElse160)
{
    pack::Loaded wide = pack::load_bin(row_bytes(2), "s.bin");
    ASSERT_FALSE(wide.ok);
    EXPECT_NE(pack::describe(wide.problem).find("s.bin: is 160 columns wide; an article is 80"),
              std::string::npos)
        << pack::describe(wide.problem);
    std::vector<std::uint8_t> narrow = packtest::bytes_of("A\x1e"
                                                          "B\x1f");
    pack::Loaded l = pack::load_bin(with_sauce(narrow, 0, 2), "s.bin");
    ASSERT_TRUE(l.ok);
    ASSERT_EQ(l.rows.size(), 1u);
    EXPECT_EQ(packtest::cell_at(l.rows, 0, 1), (packtest::Cell{'B', 0x1F}));
    EXPECT_EQ(packtest::cell_at(l.rows, 0, 2), (packtest::Cell{' ', 0x07}));
}

// A record must be the whole last 128 bytes and say so; anything else is content.
TEST(Sauce, OnlyAWellFormedRecordIsCut)
{
    std::vector<std::uint8_t> plain = packtest::bytes_of(std::string(300, 'x') + "SAUCE00");
    EXPECT_EQ(pack::sauce_content_length(plain), plain.size());
    std::vector<std::uint8_t> rec = with_sauce(packtest::bytes_of("art"), 0, 0);
    EXPECT_EQ(pack::sauce_content_length(rec), 3u);
    // A comment count with no COMNT block behind it: the record still goes, nothing more.
    std::vector<std::uint8_t> lying = with_sauce(packtest::bytes_of(std::string(100, 'y')), 0, 0);
    lying[lying.size() - 128 + 104] = 1;
    EXPECT_EQ(pack::sauce_content_length(lying), 100u);
}

}  // namespace
