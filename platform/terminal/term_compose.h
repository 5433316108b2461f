// SPDX-License-Identifier: BSD-2-Clause
// The picture a terminal is to show for a frame, cell by cell: the emulated screen centred in
// a black surround, cut to 24 rows, scaled to half-block rows, or replaced by a notice when
// the terminal is too small.  What is already on the terminal is no concern here (see
// term_render.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/display.h"
#include "platform/terminal/term_colour.h"

namespace platform {

// How much of a CP437 glyph's cell is ink, in twelfths: what a cell averages to when two
// screen rows share one terminal row.
int glyph_ink(std::uint8_t ch);

// Where and how a frame of frame_rows rows stands in a cols x rows terminal.
enum class View { kDirect, kScaled, kNotice };
struct Layout {
    View view;
    int left, top;   // terminal cell of the screen's top-left corner
    int shown_rows;  // emulated rows shown (kDirect: all, or 24 of 25; kScaled: all, or 48 of 50)
    int term_rows;   // terminal rows the picture takes
};
Layout choose_layout(int frame_rows, int cols, int rows);

// What the terminal is to show in one cell.  A blank carries kNoColour as its foreground, so
// a change of ink colour alone never resends it.
struct TermCell {
    char32_t ch = U' ';
    TermColour fg = kNoColour;
    TermColour bg = 0;
    bool operator==(const TermCell&) const = default;
};

// The colours cells are drawn in: the mode, and whether the terminal's palette stands for
// the DAC.
struct ColourUse {
    ColourMode mode = ColourMode::kTrueColour;
    PaletteControl palette = PaletteControl::kNone;
};

// The colour of the surround: black; with the palette in use colour 0, as the VGA's border
// shows DAC entry 0 (black in every palette the reader sets).
TermColour surround_colour(ColourUse use);

// The terminal colour of each of the frame's 16 text colours (attribute nibbles).
void text_colours(const Frame& f, ColourUse use, TermColour out[16]);

// The part of the terminal that is composed: cols x rows cells (the terminal, or its middle),
// in a terminal of term_cols x term_rows, whose size the notice names.
struct ComposeArea {
    int cols, rows;
    int term_cols, term_rows;
};

// The picture of frame f over the area, row by row: cols x rows cells.
void compose_frame(const Frame& f, ColourUse use, const ComposeArea& area, std::vector<TermCell>& cells);

// One emulated row as 80 cells in the given text colours.  On the alternate screen
// (alternate_screen) a glyph in its blink's hidden phase is a blank, and a full block a space
// in its ink's colour where the background can take that colour; the final screen left on
// the normal screen shows every glyph as it is.
void compose_text_row(const Frame& f, int y, const TermColour colours[16], ColourUse use,
                      bool alternate_screen, TermCell out[kTextColumns]);

// What a terminal cannot show of the frame's font, as one line for the user, or empty: a
// terminal shows characters, so glyphs of a program's own (or of a code page without a
// table in code_pages.h) are shown as the CP437 characters of their codes.
std::string unshown_font(const Frame& f);

}  // namespace platform
