// SPDX-License-Identifier: BSD-2-Clause
// The reader's state, and the issue shown in it, kept with its index and screens.
#include "common/contents.h"

#include "common/reader_state.h"
#include "common/screens.h"
#include "issue/built_in.h"

namespace {

ReaderState fresh_reader_state()
{
    ReaderState s;
    s.shown.issue = issue::built_in_issue();
    s.shown.index = issue::index_issue(s.shown.issue);
    s.shown.rows_at = issue::kBuiltInRowsAt;
    return s;
}

ShownIssue& shown() { return reader_state().shown; }

// The article's index among the issue's articles, or -1.
int article_at(int n)
{
    const issue::Index& x = shown().index;
    for (std::size_t i = 0; i < x.number.size(); ++i)
        if (x.number[i] == n) return static_cast<int>(i);
    return -1;
}

}  // namespace

ReaderState& reader_state()
{
    static ReaderState state = fresh_reader_state();
    return state;
}

void reset_reader_state() { reader_state() = fresh_reader_state(); }

const issue::Issue& shown_issue() { return shown().issue; }
const issue::Index& shown_index() { return shown().index; }

void show_issue(const issue::Issue& is, std::uint32_t rows_at, std::vector<std::uint8_t> screens)
{
    shown().issue = is;
    shown().index = issue::index_issue(is);
    shown().rows_at = rows_at;
    shown().screens = std::move(screens);
}

void show_magazine() { show_issue(issue::magazine(), 0, {}); }

namespace {
std::vector<ArticleLook>& looks() { return reader_state().looks; }
}  // namespace

void set_article_looks(std::vector<ArticleLook> l) { looks() = std::move(l); }

const ArticleLook& article_look(int n)
{
    static const ArticleLook kPlain;
    const std::vector<ArticleLook>& l = looks();
    return n >= 1 && static_cast<std::size_t>(n) <= l.size() ? l[static_cast<std::size_t>(n) - 1] : kPlain;
}

const std::uint8_t* issue_screen(int role)
{
    static const std::uint8_t* const kBuiltIn[issue::kScreenCount] = {
        title_screen, menu_background_0, menu_background_1, menu_background_2, roster_screen, viewer_header,
    };
    const std::vector<std::uint8_t>& own = shown().screens;
    if (own.size() != issue::kScreensBytes) return kBuiltIn[role];
    std::uint32_t at = 0;
    for (int s = 0; s < role; ++s) at += issue::screen_bytes(s);
    return own.data() + at;
}

const issue::Article* numbered_article(int n)
{
    int i = article_at(n);
    return i < 0 ? nullptr : &shown().issue.articles[static_cast<std::size_t>(i)];
}

std::uint32_t article_offset(int n)
{
    int i = article_at(n);
    return i < 0 ? 0 : shown().rows_at + shown().index.start[static_cast<std::size_t>(i)] * kRowBytes;
}
