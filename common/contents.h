// SPDX-License-Identifier: BSD-2-Clause
// The issue the reader shows: the magazine's own unless its data file brings one, and what
// follows from it.  The menu reads its menus and items here, the viewers their articles, and
// everyone the screens.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "issue/data_file.h"
#include "issue/issue.h"

const issue::Issue& shown_issue();
const issue::Index& shown_index();

// From now on the reader shows this issue (one check_issue passed), its rows from byte
// `rows_at` of the data file, with the screens (issue::kScreensBytes, in the head's order).
void show_issue(const issue::Issue& issue, std::uint32_t rows_at, std::vector<std::uint8_t> screens);
// Back to the magazine's own, with the built-in screens.
void show_magazine();

// How an art article asks to be shown beyond mode 3: a pack's piece, with SAUCE's iCE
// colours, 8-dot letters or code page; the magazine's articles ask nothing.
struct ArticleLook {
    bool ice = false;     // attribute bit 7 a bright background (blink off)
    int dots = 0;         // 8 for 8-dot characters; else the mode's 9
    int code_page = 437;  // the code page the ROM font's characters are read as
    // Its own 16-line font (256 or 512 glyphs, one byte a line) and 16 colours (R G B, 6 bits
    // each), when it carries them.
    std::shared_ptr<const std::vector<std::uint8_t>> font, palette;
    bool plain() const { return !ice && dots != 8 && code_page == 437 && !font && !palette; }
};

// The looks of the articles, by number - 1, for the issue shown; none until set.
void set_article_looks(std::vector<ArticleLook> looks);
// Article n's look: plain for an article the looks do not reach.
const ArticleLook& article_look(int n);

// The screen of a role (issue::Screen): the issue's own, or the built-in one.
const std::uint8_t* issue_screen(int role);

// The article numbered n (1..., or the roster's 99), or null.
const issue::Article* numbered_article(int n);
// Where article n's rows start in the data file, in bytes (n must be an article with rows).
std::uint32_t article_offset(int n);
