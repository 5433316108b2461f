// SPDX-License-Identifier: BSD-2-Clause
// The roll-in shared by the full-screen and the tall art viewers, which differ only in the
// size of their window and scroll regions.
#pragma once

#include <functional>

#include "articles/pager.h"

// Loads article n, rolls it in from the bottom of the window, then pages through it until
// Enter or Esc.
void show_art(int n, const PagerWindow& window);

// A strip of a piece wider than the screen: article n shown from row `top`, rolled in only
// when `roll`, then paged with Left and Right leaving the pager (page_article with pans).
// Returns the scan code that left it (0 for Enter or Esc) and the row on top in *top.
// `after_load` draws what stands outside the window, once the article is loaded (which clears
// the screen).
std::uint8_t show_art_strip(int n, const PagerWindow& window, std::uint32_t* top, bool roll,
                            const std::function<void(int)>& after_load);
