// SPDX-License-Identifier: BSD-2-Clause
// Which font a piece is drawn with: its own when it carries one, else the one SAUCE names
// (or the caller asks for) among the IBM text fonts, with what had to be substituted.
#pragma once

#include <string>

#include "formats/canvas.h"

namespace formats {

enum class FontId { vga_8x16, vga_8x8, ega_8x14, own };

struct FontChoice {
    FontId id = FontId::vga_8x16;
    std::string name;         // the font drawn with, as SAUCE names fonts ("IBM VGA")
    std::string substituted;  // what was asked for and could not be had, and why; empty when nothing
};

// `requested` overrides SAUCE's name; empty for the piece's own choice.  A piece's own font
// wins unless a name is requested.  Names follow SAUCE's: "IBM VGA", "IBM VGA50", "IBM EGA",
// "IBM EGA43", each optionally with a code page ("IBM VGA 437"); CP437 is drawn exactly, other
// code pages and the Amiga fonts with IBM's CP437 glyphs, said in `substituted`.
FontChoice choose_font(const Canvas& c, const std::string& requested = "");

// True for a name choose_font knows (with or without a code page).
bool known_font(const std::string& name);

}  // namespace formats
