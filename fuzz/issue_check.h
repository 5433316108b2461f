// SPDX-License-Identifier: BSD-2-Clause
// What holds of every issue that reads and keeps its limits, for the two issue harnesses:
// its index fits the reader's tables and screen, its menu bar stays in its row, and its
// descriptor reads back as the same issue.
#pragma once

#include "fuzz/check.h"
#include "issue/issue_text.h"
#include "platform/pc/shown_text.h"

// A fault is a line of the text (or the line after it) and a message safe to print.
inline void check_fault(const issue::IssueText& t, const std::uint8_t* data, std::size_t size)
{
    long lines = 1;
    for (std::size_t i = 0; i < size; ++i) lines += data[i] == '\n';
    FUZZ_CHECK(t.line >= 0 && t.line <= lines + 1);
    FUZZ_CHECK(!t.error.empty());
    check_printable(platform::shown_text(t.error));
}

inline void check_kept(const issue::Issue& is)
{
    FUZZ_CHECK(issue::check_issue(is).message.empty());
    issue::Index x = issue::index_issue(is);
    FUZZ_CHECK(x.items.size() == is.menus.size());
    for (std::size_t m = 0; m < x.items.size(); ++m) {
        FUZZ_CHECK(!x.items[m].empty() && x.items[m].size() <= static_cast<std::size_t>(issue::kMostItems));
        const issue::Menu& menu = is.menus[m];
        FUZZ_CHECK(menu.column >= 2 &&
                   menu.column + static_cast<int>(menu.title.size()) <= issue::kBarColumns);
        FUZZ_CHECK(menu.box_left + menu.box_width + 1 <= issue::kBarColumns);
        for (int a : x.items[m])
            FUZZ_CHECK(x.padded[static_cast<std::size_t>(a)].size() ==
                       static_cast<std::size_t>(menu.box_width));
    }
    FUZZ_CHECK(x.article_count <= issue::kMostArticles);
    std::uint8_t bar[issue::kBarColumns * 2];
    issue::draw_menu_bar(is, bar);
    issue::IssueText back = issue::parse_issue_text(issue::descriptor_text(is), issue::TextForm::kDescriptor);
    FUZZ_CHECK(back.ok);
    FUZZ_CHECK(back.issue.name == is.name && back.issue.date == is.date);
    FUZZ_CHECK(back.issue.menus.size() == is.menus.size() &&
               back.issue.articles.size() == is.articles.size());
    for (std::size_t i = 0; i < is.articles.size(); ++i) {
        FUZZ_CHECK(back.issue.articles[i].label == is.articles[i].label);
        FUZZ_CHECK(back.issue.articles[i].rows == is.articles[i].rows);
        FUZZ_CHECK(back.issue.articles[i].menu == is.articles[i].menu);
    }
}
