// SPDX-License-Identifier: BSD-2-Clause
// Which font a piece is drawn with: its own when it carries one, else the one SAUCE names
// (or the caller asks for) among the IBM text fonts, with what had to be substituted.
#pragma once

#include <string>

#include "formats/canvas.h"

namespace formats {

enum class FontId { vga_8x16, vga_8x8, ega_8x14, amiga_topaz, own };

struct FontChoice {
    FontId id = FontId::vga_8x16;
    std::string name;         // the font drawn with, as SAUCE names fonts ("IBM VGA")
    std::string substituted;  // what was asked for and could not be had, and why; empty when nothing
    int code_page = 437;      // the code page the name asks for; the drawing may have glyphs for it
};

// `requested` overrides SAUCE's name; empty for the piece's own choice.  A piece's own font
// wins unless a name is requested.  Names follow SAUCE's: "IBM VGA", "IBM VGA50", "IBM EGA",
// "IBM EGA43", each optionally with a code page ("IBM VGA 437"); CP437 is drawn exactly, other
// code pages with IBM's CP437 glyphs, said in `substituted` (quorv-shot, which has glyphs
// for many of them, says what it drew instead).  The Amiga names ("Amiga Topaz 1", "Amiga
// MicroKnight+", ...) are all drawn with Topaz 1, the one Amiga font there is, said in
// `substituted` for the others; in a build without it, with IBM VGA.
FontChoice choose_font(const Canvas& c, const std::string& requested = "");

// The pixels a cell is wide: the piece's own letter spacing (SAUCE's, 8 or 9) when it states
// one, else 9 for the IBM fonts as the VGA drew them and 8 for a file's own font; always 8
// for the Amiga's, which never had a ninth column.
int letter_spacing(const Canvas& c, const FontChoice& f);

// True for a name choose_font knows (with or without a code page).
bool known_font(const std::string& name);

}  // namespace formats
