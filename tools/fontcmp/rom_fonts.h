// SPDX-License-Identifier: BSD-2-Clause
// Finds the 8x16 and 8x8 font tables in a VGA BIOS ROM image, to hold the compiled-in font
// table against a second source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fontcmp {

// Offset of the one 256-glyph table of the given cell height in rom, or -1 when there is
// none or more than one.  A table is recognised by what every CP437 font has, whatever its
// design: blank glyphs at 00h and 20h, a full block at DBh, and lower and upper half blocks
// at DCh and DFh that are each other's complement.
long find_font_table(const std::vector<std::uint8_t>& rom, int height);

// The codes whose glyphs differ between two tables of the given height.
std::vector<int> differing_glyphs(const std::uint8_t* a, const std::uint8_t* b, int height);

// Reads a whole file; false when it cannot.
bool read_whole_file(const std::string& path, std::vector<std::uint8_t>& out);

}  // namespace fontcmp
