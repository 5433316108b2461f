// SPDX-License-Identifier: BSD-2-Clause
// The baseline the terminal renderer is measured against, and what "a changed cell" means
// in the figures: a renderer without a diff rewrites every cell of every frame with both of
// its colours; a cell changed when what it shows (glyph, colours) differs from the frame
// before.
#pragma once

#include <cstddef>
#include <string>

#include "platform/pc/display.h"
#include "platform/terminal/term_render.h"

namespace bench {

// Appends a whole repaint of f, centred in a terminal of cols x rows as the terminal display
// centres it: each row positioned, each cell its foreground, background and glyph.
void naive_render(platform::ColourMode mode, int cols, int rows, const platform::Frame& f, std::string& out);

// Cells whose glyph, foreground (for a glyph that shows one) or background differ between
// two frames, as 6-bit colours with the blink phase applied.  Every cell of cur counts when
// there is no previous frame or the row count changed.
std::size_t changed_cells(const platform::Frame* prev, const platform::Frame& cur);

}  // namespace bench
