// SPDX-License-Identifier: BSD-2-Clause
// Lettering for the art: a 5x7 block font that scales up into logo letters (with bevelled
// corners and smoothed diagonals), masks to build outlines and drop shadows from, and plain
// text and signatures written as characters.
#pragma once

#include <string>
#include <vector>

#include "tools/draw/draw.h"

namespace artgen {

using namespace draw;

// Masks (draw.h) grown, moved and cut, and painted onto the canvas.
Mask dilate(const Mask& m, int radius);
Mask shifted(const Mask& m, int dx, int dy);
Mask minus(const Mask& a, const Mask& b);
void stamp(Canvas& c, const Mask& m, int colour);

// Draws a bitmap (rows of '#' and '.') into a mask, each bit a sx by sy block of pixels.
// bevel (0..1) cuts outer corners and fills inner ones along the diagonal, so scaled letters
// lose their staircase look.
void bitmap_mask(Mask& m, const std::vector<std::string>& rows, int x, int y, int sx, int sy, double bevel);

// Logo text in the 5x7 font; returns the width in pixels.  gap is the space between letters
// in pixels.  Bold letters have every vertical stroke doubled, one bit wider (6x7).
int text_mask(Mask& m, const std::string& s, int x, int y, int sx, int sy, int gap, double bevel,
              bool bold = false);
int text_mask_width(const std::string& s, int sx, int gap, bool bold = false);

// Characters over a picture: each keeps the background the picture has there.
void text_over(Canvas& c, int x, int y, const std::string& s, int fg);

}  // namespace artgen
