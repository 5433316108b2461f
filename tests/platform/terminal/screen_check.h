// SPDX-License-Identifier: BSD-2-Clause
// Compares what a terminal shows with what an emulated screen frame says it should show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal/term_render.h"
#include "vterm_screen.h"

namespace quorv_test {

// A frame as the tests build or read it, with ways to write its cells.
struct FrameData : platform::Frame {
    FrameData() = default;
    FrameData(const platform::Frame& f) : platform::Frame(f) {}

    void set(int row, int col, std::uint8_t ch, std::uint8_t attr);
    void text(int row, int col, const std::string& s, std::uint8_t attr);
};

// The 16 colours of mode 3, 6-bit.
void set_default_palette(std::uint8_t palette[16][3]);

// The terminal colour libvterm should hold for a 6-bit colour, or 8-bit RGB, in a mode.
VtColour expected_colour(platform::ColourMode mode, const std::uint8_t rgb6[3]);
VtColour expected_colour8(platform::ColourMode mode, int r, int g, int b);

// With the palette in use the 16 text colours are the terminal's palette entries, whatever
// the frame's colours; the palette itself is checked apart.
using platform::PaletteControl;

// Checks the screen shown cell for cell: centred in a black surround, or cut to 24 rows; a
// full block is a space in the ink's colour.  Returns a description of the first
// difference, or an empty string.
std::string check_direct(const CellGrid& vt, const platform::Frame& f, platform::ColourMode mode,
                         PaletteControl palette = PaletteControl::kNone);

// Checks the half-block view: two screen rows a terminal row, each half the mix of its
// cell's colours by the glyph's ink (the tall screen in 24 rows without its last line).
std::string check_scaled(const CellGrid& vt, const platform::Frame& f, platform::ColourMode mode,
                         PaletteControl palette = PaletteControl::kNone);

// Checks whichever view the terminal's size calls for.
std::string check_view(const CellGrid& vt, const platform::Frame& f, platform::ColourMode mode,
                       PaletteControl palette = PaletteControl::kNone);

}  // namespace quorv_test
