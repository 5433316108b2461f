// SPDX-License-Identifier: BSD-2-Clause
// Colours as a terminal is told them: the colour modes (24-bit, 256, 16), the palette where it
// stands for the DAC, the nearest colour a mode has, and the SGR parameters that select one.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

enum class ColourMode { kTrueColour, k256, k16 };

// Whether the terminal's own 16-colour palette stands for the DAC: cells are drawn in the 16
// indexed colours and a fade sets the palette, as on the VGA, instead of repainting every
// cell.  OSC 4 where the terminal answers it; the Linux console has a sequence of its own.
enum class PaletteControl { kNone, kOsc4, kLinuxConsole };

// A colour as the terminal is told it in the current mode: 0xRRGGBB in 24-bit mode, the
// palette index in the others, or one of the 16 palette entries (kPaletteColour and the SGR
// index) where the palette stands for the DAC.  kNoColour marks "any", the foreground of a
// blank.
using TermColour = std::uint32_t;
constexpr TermColour kNoColour = 0xFFFFFFFFu;
constexpr TermColour kPaletteColour = 0x40000000u;
inline TermColour palette_colour(int sgr_index)
{
    return kPaletteColour | static_cast<TermColour>(sgr_index);
}
inline bool is_palette_colour(TermColour c) { return c != kNoColour && (c & kPaletteColour); }

// The SGR index of a VGA colour: VGA order is BGR, SGR's is RGB, so bits 0 and 2 swap.
inline int vga_to_sgr(int vga) { return (vga & 0x0A) | ((vga & 1) << 2) | ((vga & 4) >> 2); }

// The square of the distance between two 8-bit RGB colours.
inline int colour_distance2(int r1, int g1, int b1, int r2, int g2, int b2)
{
    return (r1 - r2) * (r1 - r2) + (g1 - g2) * (g1 - g2) + (b1 - b2) * (b1 - b2);
}

// The terminal colour that shows an 8-bit RGB colour in a mode: exact in 24-bit mode, the
// nearest entry of the 6x6x6 cube or the grey ramp in 256, the nearest of the 16 standard
// colours (as an SGR index, red in bit 0) in 16.
TermColour term_colour(ColourMode mode, int r8, int g8, int b8);
TermColour term_colour6(ColourMode mode, const std::uint8_t rgb6[3]);

// Appends a number in decimal, as control sequences carry their parameters.
void append_decimal(int v, std::string& out);

// Appends the SGR parameters that select colour c as foreground or background; a palette
// entry as 30-37 / 90-97 or 40-47 / 100-107 whatever the mode.
void append_sgr_colour(ColourMode mode, TermColour c, bool background, std::string& out);

// The colours the terminal draws with now, as the last SGR set them; kNoColour: not known.
struct TermPen {
    TermColour fg = kNoColour;
    TermColour bg = kNoColour;
};

// Appends the SGR that brings the pen to foreground fg (kNoColour: any will do) and
// background bg, setting only what differs, and notes it in pen.  A background equal to
// plain is sent as the terminal's own (SGR 49).
void append_pen(ColourMode mode, TermColour fg, TermColour bg, TermPen& pen, std::string& out,
                TermColour plain = kNoColour);

}  // namespace platform
