// SPDX-License-Identifier: BSD-2-Clause
// The DOS code pages other than 437 that quorv-shot draws art in, made at build time by
// quorv-codepages (tools/fontgen/codepages.cpp): IBM's glyph wherever code page 437 has the
// character, a Linux console font's of the same height otherwise.
#pragma once

#include <cstdint>

namespace shot {

// A page at one of the IBM fonts' heights.
struct CodePageFont {
    std::int16_t cp437[256];     // the CP437 code whose IBM glyph each byte draws, or -1
    const std::uint8_t* glyphs;  // 256 glyphs of the height: the console font's where cp437 is -1
    int borrowed;                // how many glyphs came from the console fonts
    int missing;                 // how many characters none of them has, drawn as '?'
    const char* fonts;           // which, by name
};

struct CodePage {
    int number;             // 850, 866, ...; 0 in the empty table of a build without the fonts
    CodePageFont sizes[3];  // for the 8x16, 8x14 and 8x8 fonts
};

extern const CodePage code_pages[];
extern const int code_page_count;

}  // namespace shot
