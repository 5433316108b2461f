// SPDX-License-Identifier: BSD-2-Clause
// SAUCE: every field read from a real record, written and read back, and records that lie.
#include "formats/sauce.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

std::vector<std::uint8_t> fixture(const std::string& name)
{
    std::ifstream in(std::string(QUORV_FORMATS_FIXTURES) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(Sauce, ReadsEveryFieldOfARealRecord)
{
    std::vector<std::uint8_t> file = fixture("ansilove/bs-alove.ans");
    formats::SauceRead r = formats::read_sauce(file);
    ASSERT_TRUE(r.present);
    EXPECT_TRUE(r.doubts.empty());
    const formats::Sauce& s = r.sauce;
    EXPECT_EQ(s.data_type, 1);
    EXPECT_EQ(s.file_type, 1);
    EXPECT_EQ(s.columns(), 80);
    EXPECT_EQ(s.rows(), 59);
    EXPECT_EQ(r.content_length + 1 + 128, file.size());  // SUB, then the record
    EXPECT_FALSE(s.title.empty());
    EXPECT_EQ(s.date.size(), 8u);
}

TEST(Sauce, WrittenRecordReadsBackWithComments)
{
    formats::Sauce s;
    s.title = "Harbour at night";
    s.author = "vexmoor";
    s.group = "tarrow";
    s.date = "19961231";
    s.data_type = 5;
    s.file_type = 101;  // 202 columns
    s.flags = 0x01 | 0x04 | 0x10;
    s.font = "IBM VGA50";
    s.comments = {"first line", std::string(70, 'x')};
    std::vector<std::uint8_t> file = bytes("cells");
    std::vector<std::uint8_t> rec = formats::write_sauce(s, 5);
    file.insert(file.end(), rec.begin(), rec.end());
    EXPECT_EQ(file.size(), 5 + 1 + 5 + 2 * 64 + 128u);

    formats::SauceRead r = formats::read_sauce(file);
    ASSERT_TRUE(r.present);
    EXPECT_EQ(r.content_length, 5u);
    EXPECT_EQ(r.sauce.title, s.title);
    EXPECT_EQ(r.sauce.author, s.author);
    EXPECT_EQ(r.sauce.group, s.group);
    EXPECT_EQ(r.sauce.date, s.date);
    EXPECT_EQ(r.sauce.file_size, 5u);
    EXPECT_EQ(r.sauce.columns(), 202);
    EXPECT_TRUE(r.sauce.ice());
    EXPECT_EQ(r.sauce.letter_spacing(), 9);
    EXPECT_EQ(r.sauce.aspect(), 2);
    EXPECT_EQ(r.sauce.font, "IBM VGA50");
    EXPECT_EQ(r.sauce.comments, (std::vector<std::string>{"first line", std::string(64, 'x')}));
}

// A record that lies is read as far as it holds, and what was not believed is named.
TEST(Sauce, LiesAreBoundedAndNamed)
{
    struct Case {
        const char* name;
        int comments;
        std::string font;
        std::size_t content;  // of "art" + SUB + record
        const char* doubt;
    };
    const Case cases[] = {
        {"comments past the start of the file", 200, "IBM VGA", 3,
         "a comment block of 200 lines that is not there"},
        {"a font name with control bytes", 0, "IBM\x1b[2J", 3, "control bytes in its text fields"},
    };
    for (const Case& c : cases) {
        formats::Sauce s;
        s.font = c.font;
        std::vector<std::uint8_t> file = bytes("art");
        std::vector<std::uint8_t> rec = formats::write_sauce(s, 3);
        rec[1 + 104] = static_cast<std::uint8_t>(c.comments);
        file.insert(file.end(), rec.begin(), rec.end());
        formats::SauceRead r = formats::read_sauce(file);
        ASSERT_TRUE(r.present) << c.name;
        EXPECT_EQ(r.content_length, c.content) << c.name;
        ASSERT_EQ(r.doubts.size(), 1u) << c.name;
        EXPECT_EQ(r.doubts[0], c.doubt) << c.name;
    }
}

}  // namespace
