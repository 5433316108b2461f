// SPDX-License-Identifier: BSD-2-Clause
// The issue the reader shows: the magazine's own unless its data file brings one, and what
// follows from it.  The menu reads its menus and items here, the viewers their articles.
#pragma once

#include <cstdint>

#include "issue/issue.h"

const issue::Issue& shown_issue();
const issue::Index& shown_index();

// From now on the reader shows this issue (one check_issue passed).
void show_issue(const issue::Issue& issue);

// The article numbered n (1..., or the roster's 99), or null.
const issue::Article* numbered_article(int n);
// The first row of article n in the data file (n must be an article with rows).
std::uint32_t article_start_row(int n);
