// SPDX-License-Identifier: BSD-2-Clause
// The three pictures behind the menus, and what they share: the menu bar, the corner mark.
#pragma once

#include "screens.h"

// Each fills rows 2-25 of a screen whose row 1 is left alone.
void draw_skyline(Canvas& s);
void draw_seaside(Canvas& s);
void draw_circuit(Canvas& s);

// A small QUORV in half-block pixels, top-left at column `col`, text row `row`; three rows high.
void small_mark(Canvas& s, int col, int row, const int* colours);
