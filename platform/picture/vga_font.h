// SPDX-License-Identifier: BSD-2-Clause
// The two ROM fonts of the IBM VGA that text mode 3 draws with: 8x16 for 25 rows, 8x8 for
// 50 rows.  Glyphs are indexed by CP437 code; one byte a scan line, top line first, bit 7
// the leftmost dot.  The tables are made at build time (tools/fontgen), the 8x16 from an
// outline copy of the ROM font and the 8x8 from a VGA BIOS ROM image, so a build without
// them has no rasteriser.
#pragma once

#include <cstdint>

namespace platform {

extern const std::uint8_t vga_font_8x16[256][16];
extern const std::uint8_t vga_font_8x8[256][8];
// The 8x14 font of the EGA's text modes (and the VGA's 350-line ones), which art files name
// in their SAUCE record ("IBM EGA"); from the same ROM image as the 8x8.
extern const std::uint8_t vga_font_8x14[256][14];
// The Amiga's Topaz (Kickstart 1.x) at twice its height, for art files that name an Amiga
// font; indexed by ISO 8859-1 code, the Amiga's character set, with 00h-1Fh and 7Fh-9Fh
// empty.  Only in a build that had Debian's fonts-amiga: there QUORV_AMIGA_FONT is defined.
extern const std::uint8_t amiga_font_8x16[256][16];

}  // namespace platform
