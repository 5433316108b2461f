// SPDX-License-Identifier: BSD-2-Clause
// Small pieces of scenery that several pictures share: stars in a night sky and the artist's
// signature.
#pragma once

#include <string>

#include "tools/draw/draw.h"

namespace artgen {

using namespace draw;

// Scatters stars over cell rows [row0, row1), only where the sky is a plain dim colour, so
// they never cut into shapes or shading.  density is stars per thousand cells.
void stars(Canvas& c, int row0, int row1, int density, unsigned seed);

// Writes a signature such as "-qx!" over the picture: its first and last characters in the
// accent colour, the tag between them in fg.
void signature(Canvas& c, int x, int y, const std::string& s, int fg, int accent);

}  // namespace artgen
