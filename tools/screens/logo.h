// SPDX-License-Identifier: BSD-2-Clause
// Block-letter words as pixel masks, and the shaded way the title paints one.
#pragma once

#include "screens.h"

// A letter drawn as lines of '#' (ink) and '.' (paper), one line a pixel row; a font's letters
// all have its height, and each letter is as wide as its first line.
struct Glyph {
    char ch;
    const char* art;
};

struct Font {
    const Glyph* glyphs;
    int count;
    int height;  // pixel rows
};

// A word laid out in pixels, one per half cell: `gap` columns between letters; a space is
// `space` columns wide.
Mask word_mask(const Font& font, const char* word, int gap, int space = 4);

// Paints ink cells in tones picked by text row and lit from the left: a stroke's left edge is
// lifted up the ramp, its right edge sunk down it.  A shadow falls `drop` pixels down and right.
struct ShadeStyle {
    const Cell* ramp;        // bright to dark
    const int* ramp_colour;  // the solid colour each tone reads as, for half cells
    int ramp_len;
    const int* row_base;  // ramp index for each text row of the mask
    int lift;
    int sink;
    int drop;
    Cell shadow;        // a cell all in shadow
    int shadow_colour;  // a half cell of shadow
};
void draw_shaded(Canvas& s, int col, int row, const Mask& m, const ShadeStyle& st);
