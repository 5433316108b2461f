// SPDX-License-Identifier: BSD-2-Clause
// The three pictures behind the menus, and what they share: the menu bar, the corner mark.
#pragma once

#include "canvas.h"

// Each fills rows 2-25 of a screen whose row 1 is left alone.
void draw_skyline(Screen& s);
void draw_seaside(Screen& s);
void draw_circuit(Screen& s);

// A small QUORV in half-block pixels, top-left at text row `row`, column `col`; three rows high.
void small_mark(Screen& s, int row, int col, const int* colours);
