// SPDX-License-Identifier: BSD-2-Clause
// The DOS code pages other than 437 that quorv-shot draws art in, made at build time by
// quorv-codepages (tools/fontgen/codepages.cpp): IBM's glyph wherever code page 437 has the
// character, a Linux console font's otherwise.
#pragma once

#include <cstdint>

namespace shot {

struct CodePage {
    int number;                    // 850, 866, ...; 0 in the empty table of a build without the fonts
    std::int16_t cp437[256];       // the CP437 code whose IBM glyph each byte draws, or -1
    std::uint8_t glyphs[256][16];  // the console font's glyph where cp437 is -1
    int borrowed;                  // how many glyphs came from the console fonts
    const char* fonts;             // which, by name
};

extern const CodePage code_pages[];
extern const int code_page_count;

}  // namespace shot
