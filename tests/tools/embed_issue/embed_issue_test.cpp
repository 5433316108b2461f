// SPDX-License-Identifier: BSD-2-Clause
#include "tools/embed_issue/embed_issue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "common/screens.h"
#include "issue/built_in.h"
#include "issue/data_file.h"
#include "issue/issue_text.h"

namespace {

std::vector<std::uint8_t> example_file()
{
    std::ifstream in(QUORV_EXAMPLE_DAT, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t descriptor_length(const std::vector<std::uint8_t>& f)
{
    return f[12] | f[13] << 8 | f[14] << 16 | static_cast<std::uint32_t>(f[15]) << 24;
}

// This binary holds the example's issue as quorv-embed-issue wrote it: it must be the issue,
// rows and screens that the reader takes from the file's head.
TEST(EmbedIssue, TheExampleBuiltInIsWhatItsHeadSays)
{
    std::vector<std::uint8_t> file = example_file();
    ASSERT_GT(file.size(), 16u);
    std::uint32_t length = descriptor_length(file);
    issue::IssueText read =
        issue::parse_issue_text(std::string_view(reinterpret_cast<const char*>(file.data() + 16), length),
                                issue::TextForm::kDescriptor);
    ASSERT_TRUE(read.ok) << read.error;

    const issue::Issue& built = issue::built_in_issue();
    EXPECT_EQ(built.name, read.issue.name);
    EXPECT_EQ(built.date, read.issue.date);
    ASSERT_EQ(built.menus.size(), read.issue.menus.size());
    for (std::size_t m = 0; m < built.menus.size(); ++m) {
        EXPECT_EQ(built.menus[m].title, read.issue.menus[m].title);
        EXPECT_EQ(built.menus[m].column, read.issue.menus[m].column);
        EXPECT_EQ(built.menus[m].box_left, read.issue.menus[m].box_left);
        EXPECT_EQ(built.menus[m].box_width, read.issue.menus[m].box_width);
    }
    ASSERT_EQ(built.articles.size(), read.issue.articles.size());
    for (std::size_t a = 0; a < built.articles.size(); ++a) {
        EXPECT_EQ(built.articles[a].menu, read.issue.articles[a].menu);
        EXPECT_EQ(built.articles[a].label, read.issue.articles[a].label);
        EXPECT_EQ(built.articles[a].viewer, read.issue.articles[a].viewer);
        EXPECT_EQ(built.articles[a].source, read.issue.articles[a].source);
        EXPECT_EQ(built.articles[a].rows, read.issue.articles[a].rows);
    }
    EXPECT_EQ(issue::descriptor_text(built), issue::descriptor_text(read.issue));
    EXPECT_EQ(issue::kBuiltInRowsAt, issue::rows_offset(length));

    const std::uint8_t* screens[] = {title_screen,      menu_background_0, menu_background_1,
                                     menu_background_2, roster_screen,     viewer_header};
    const std::uint8_t* at = file.data() + 16 + length;
    for (int s = 0; s < issue::kScreenCount; ++s) {
        EXPECT_EQ(std::memcmp(screens[s], at, issue::screen_bytes(s)), 0) << "screen " << s;
        at += issue::screen_bytes(s);
    }
}

// Labels and titles may hold the characters a C++ literal must escape.
TEST(EmbedIssue, QuotesAndBackslashesAreEscaped)
{
    issue::Issue is{
        "A \"Q\" \\ B", "", {{"M\"\\", 2, 2, 20}}, {{0, "say \"hi\" \\n", issue::Viewer::kText, "-", 3}}};
    std::string d = issue::descriptor_text(is);
    std::vector<std::uint8_t> file(issue::kIssueMark, issue::kIssueMark + 12);
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<std::uint8_t>(d.size() >> (8 * i)));
    file.insert(file.end(), d.begin(), d.end());
    file.resize(issue::rows_offset(static_cast<std::uint32_t>(d.size())));
    embed::Source s = embed::built_in_issue_source(file);
    ASSERT_TRUE(s.ok) << s.error;
    EXPECT_NE(s.text.find(R"("A \"Q\" \\ B")"), std::string::npos);
    EXPECT_NE(s.text.find(R"({"M\"\\", 2, 2, 20})"), std::string::npos);
    EXPECT_NE(s.text.find(R"({0, "say \"hi\" \\n", issue::Viewer::kText, "-", 3})"), std::string::npos);
}

// A head the reader would call damaged is refused, with why.
TEST(EmbedIssue, DamagedHeadsAreRefused)
{
    const std::vector<std::uint8_t> good = example_file();
    std::uint32_t length = descriptor_length(good);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        const char* says;
    };
    std::vector<std::uint8_t> no_mark = good, too_long = good, broken = good;
    no_mark[0] = 'X';
    too_long[15] = 0x01;
    broken[16] = '?';  // the descriptor's first statement
    const Case cases[] = {
        {"rows only", std::vector<std::uint8_t>(320, 0), "no head"},
        {"no mark", no_mark, "no head"},
        {"length past the most", too_long, "past the most"},
        {"cut in the screens",
         std::vector<std::uint8_t>(good.begin(), good.begin() + issue::rows_offset(length) - 1), "cut short"},
        {"cut in the length", std::vector<std::uint8_t>(good.begin(), good.begin() + 14), "no head"},
        {"descriptor unread", broken, "descriptor line 1"},
    };
    for (const Case& c : cases) {
        embed::Source s = embed::built_in_issue_source(c.file);
        EXPECT_FALSE(s.ok) << c.what;
        EXPECT_NE(s.error.find(c.says), std::string::npos) << c.what << ": " << s.error;
    }
}

}  // namespace
