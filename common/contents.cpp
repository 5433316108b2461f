// SPDX-License-Identifier: BSD-2-Clause
// The issue shown, kept with its index.
#include "common/contents.h"

namespace {

struct Shown {
    issue::Issue issue = issue::magazine();
    issue::Index index = issue::index_issue(issue);
};

Shown& shown()
{
    static Shown s;
    return s;
}

// The article's index among the issue's articles, or -1.
int article_at(int n)
{
    const issue::Index& x = shown().index;
    for (std::size_t i = 0; i < x.number.size(); ++i)
        if (x.number[i] == n) return static_cast<int>(i);
    return -1;
}

}  // namespace

const issue::Issue& shown_issue() { return shown().issue; }
const issue::Index& shown_index() { return shown().index; }

void show_issue(const issue::Issue& is)
{
    shown().issue = is;
    shown().index = issue::index_issue(is);
}

const issue::Article* numbered_article(int n)
{
    int i = article_at(n);
    return i < 0 ? nullptr : &shown().issue.articles[static_cast<std::size_t>(i)];
}

std::uint32_t article_start_row(int n)
{
    int i = article_at(n);
    return i < 0 ? 0 : shown().index.start[static_cast<std::size_t>(i)];
}
