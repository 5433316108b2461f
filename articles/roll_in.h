// SPDX-License-Identifier: BSD-2-Clause
// The roll-in shared by the full-screen and the tall art viewers, which differ only in the
// size of their window and scroll regions.
#pragma once

#include "articles/pager.h"

// Loads article n, rolls it in from the bottom of the window, then pages through it until
// Enter or Esc.
void show_art(int n, const PagerWindow& window);
