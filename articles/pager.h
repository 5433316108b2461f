// SPDX-License-Identifier: BSD-2-Clause
// Paging through a loaded article in a window of the screen: the keys, the BIOS line steps
// and the redraws that the three viewers share.
#pragma once

#include <cstdint>

struct PagerWindow {
    std::uint8_t first_row;    // screen row that shows the top row of the window
    std::uint32_t rows;        // article rows shown at once
    std::uint8_t up_bottom;    // last screen row of the upward scroll (PgDn, scroll-in)
    std::uint8_t down_bottom;  // last screen row of the downward scroll (PgUp)
    bool short_ignores_keys;   // an article no longer than the window leaves extended keys unread
};

// Redraws the window from article row `top` after a retrace wait, then handles keys until
// Enter or Esc.  `rows` is the article's row count; the reader's place is article n at the
// row on top of the window, told at each step.  With `pans`, Left and Right leave too (a
// piece wider than the screen moves sideways), and so does b (a piece played at modem
// speed); the return is then their scan code or 'b', else 0.
// *top_out, when given, gets the row on top of the window as it was left.
std::uint8_t page_article(const PagerWindow& window, int n, std::uint32_t top, std::uint32_t rows,
                          bool pans = false, std::uint32_t* top_out = nullptr);
