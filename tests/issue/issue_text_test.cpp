// SPDX-License-Identifier: BSD-2-Clause
// An issue's lines: the magazine's descriptor reads back as the magazine, a manifest reads
// with its sources and screens, and each limit the reader has is named at the line of the
// first statement that breaks it.
#include <gtest/gtest.h>

#include <string>

#include "issue/issue_text.h"

namespace {

using issue::TextForm;

TEST(IssueText, TheMagazinesDescriptorReadsBackAsTheMagazine)
{
    const issue::Issue& m = issue::magazine();
    ASSERT_EQ(issue::check_issue(m).message, "");
    issue::IssueText t = issue::parse_issue_text(issue::descriptor_text(m), TextForm::kDescriptor);
    ASSERT_TRUE(t.ok) << t.line << ": " << t.error;
    ASSERT_EQ(t.issue.menus.size(), m.menus.size());
    for (std::size_t i = 0; i < m.menus.size(); ++i) {
        EXPECT_EQ(t.issue.menus[i].title, m.menus[i].title);
        EXPECT_EQ(t.issue.menus[i].column, m.menus[i].column);
        EXPECT_EQ(t.issue.menus[i].box_left, m.menus[i].box_left);
        EXPECT_EQ(t.issue.menus[i].box_width, m.menus[i].box_width);
    }
    ASSERT_EQ(t.issue.articles.size(), m.articles.size());
    for (std::size_t i = 0; i < m.articles.size(); ++i) {
        SCOPED_TRACE(m.articles[i].label);
        EXPECT_EQ(t.issue.articles[i].menu, m.articles[i].menu);
        EXPECT_EQ(t.issue.articles[i].label, m.articles[i].label);
        EXPECT_EQ(t.issue.articles[i].viewer, m.articles[i].viewer);
        EXPECT_EQ(t.issue.articles[i].rows, m.articles[i].rows);
    }
    issue::Index x = issue::index_issue(t.issue);
    EXPECT_EQ(x.rows, 3497u);
    EXPECT_EQ(x.article_count, 29);
    EXPECT_EQ(x.number[3], issue::kRosterNumber);
    EXPECT_EQ(x.padded[25], " QUORV ZEMP's pick ");
}

TEST(IssueText, AManifestKeepsItsSourcesScreensAndLines)
{
    issue::IssueText t = issue::parse_issue_text("# a comment\r\n"
                                                 "issue  ZINE #2 \n"
                                                 "screen title  art/my title.ans\n"
                                                 "screen backdrop a.bin\n"
                                                 "screen backdrop b.bin\n"
                                                 "\n"
                                                 "menu 2 2 20 FIRST MENU\n"
                                                 "article text  one.txt   The  first one\n"
                                                 "article roster -  Who we are\n",
                                                 TextForm::kManifest);
    ASSERT_TRUE(t.ok) << t.line << ": " << t.error;
    EXPECT_EQ(t.issue.name, "ZINE #2");
    ASSERT_EQ(t.screens.size(), 3u);
    EXPECT_EQ(t.screens[0].path, "art/my title.ans");
    EXPECT_EQ(t.screens[2].line, 5);
    ASSERT_EQ(t.issue.articles.size(), 2u);
    EXPECT_EQ(t.issue.articles[0].source, "one.txt");
    EXPECT_EQ(t.issue.articles[0].label, "The  first one");
    EXPECT_EQ(t.issue.articles[1].source, "");
    EXPECT_EQ(t.article_lines[1], 9);
}

// Each case is a good descriptor spoiled in one way: the fault is named at its line.
TEST(IssueText, EachLimitIsNamedAtItsLine)
{
    const std::string head = "issue ZINE\nmenu 2 2 12 NEWS\n";  // lines 1 and 2
    std::string many;
    for (int i = 0; i < 22; ++i) many += "article text 5 Item " + std::to_string(i) + "\n";
    std::string menus;
    for (int i = 0; i < 11; ++i)
        menus += "menu " + std::to_string(2 + 7 * i) + " 2 5 M" + std::to_string(i) + "\n";
    const struct {
        const char* what;
        std::string text;
        long line;
        const char* says;
    } cases[] = {
        {"an unknown viewer", head + "article slides 5 Show\n", 3, "unknown viewer 'slides'"},
        {"a label too long for its box", head + "article text 5 Twelve chars\n", 3,
         "13 columns, its menu's box 12"},
        {"a duplicate label", head + "article text 5 Same\narticle art 9 Same\n", 4,
         "'Same' is its menu's already"},
        {"a menu past the bar", "issue Z\nmenu 72 2 10 VERY LONG\narticle text 1 A\n", 2,
         "past the bar's 80 columns"},
        {"menus that meet", head + "article text 1 A\nmenu 7 20 10 NEXT\narticle text 1 B\n", 4,
         "no column for its marker"},
        {"a box past the screen", "issue Z\nmenu 2 70 10 M\narticle text 1 A\n", 2,
         "not within the 80 columns"},
        {"more items than a box holds", head + many, 24, "more than 21 items"},
        {"more menus than the reader holds", "issue Z\n" + menus, 12, "at most 10 menus"},
        {"an article with no rows", head + "article text 0 Empty\n", 3, "1 to 600 rows, not 0"},
        {"more rows than the work buffer", head + "article art 601 Big\n", 3, "rows up to 600"},
        {"an article before any menu", "issue Z\narticle text 3 A\n", 2, "no menu before it"},
        {"a menu with no items", head + "article text 1 A\nmenu 20 20 10 EMPTY\n", 4,
         "the menu has no items"},
        {"no name", "menu 2 2 12 NEWS\narticle text 1 A\n", 3, "no 'issue NAME' line"},
        {"a label in another code", head + "article text 1 Caf\xC3\xA9\n", 3, "other than printable ASCII"},
        {"a screen in a descriptor", head + "screen title t.ans\n", 3, "unknown statement 'screen'"},
        {"an unknown statement", head + "colour red\n", 3, "unknown statement 'colour'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        issue::IssueText t = issue::parse_issue_text(c.text, TextForm::kDescriptor);
        EXPECT_FALSE(t.ok);
        EXPECT_EQ(t.line, c.line) << t.error;
        EXPECT_NE(t.error.find(c.says), std::string::npos) << t.error;
    }
}

}  // namespace
