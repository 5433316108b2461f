// SPDX-License-Identifier: BSD-2-Clause
// The compiled-in font table held against the ROM fonts of Debian's vgabios.  Its 8x8 table
// is IBM's and is where ours comes from: no glyph may differ.  Its 8x16 is a second source
// for the outline font's: the 19 glyphs where they differ are vgabios's own designs, listed
// in docs/fonts.md.  A change in either font, or a glyph reached through the wrong code
// point, shows up here as a new difference.
#include <gtest/gtest.h>

#include <vector>

#include "platform/picture/vga_font.h"
#include "tools/fontcmp/rom_fonts.h"

namespace {

TEST(VgaFontAgainstRom, The8x8IsTheRomsAndThe8x16DiffersOnlyInItsOwnGlyphs)
{
    std::vector<std::uint8_t> rom;
    if (!fontcmp::read_whole_file(QUORV_VGABIOS_ROM, rom))
        GTEST_SKIP() << "no VGA BIOS ROM image (Debian package vgabios): the comparison is skipped";
    long at16 = fontcmp::find_font_table(rom, 16), at8 = fontcmp::find_font_table(rom, 8);
    ASSERT_GE(at16, 0);
    ASSERT_GE(at8, 0);
    const std::vector<int> expect16 = {0x1D, 0x30, 0x4D, 0x54, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x6D,
                                       0x76, 0x77, 0x78, 0x91, 0x9B, 0x9D, 0x9E, 0xAB, 0xAC};
    const std::vector<int> expect8 = {};
    EXPECT_EQ(fontcmp::differing_glyphs(&platform::vga_font_8x16[0][0], rom.data() + at16, 16), expect16);
    EXPECT_EQ(fontcmp::differing_glyphs(&platform::vga_font_8x8[0][0], rom.data() + at8, 8), expect8);
}

TEST(VgaFontAgainstRom, TablesAreFoundByTheirShapeAlone)
{
    // A made-up ROM: noise, then an 8x8 table of the right shape at an odd offset.
    std::vector<std::uint8_t> rom(5000);
    for (std::size_t i = 0; i < rom.size(); ++i) rom[i] = static_cast<std::uint8_t>(i * 37 + 11);
    const long at = 1001;
    for (int i = 0; i < 2048; ++i) rom[at + i] = platform::vga_font_8x8[i / 8][i % 8];
    EXPECT_EQ(fontcmp::find_font_table(rom, 8), at);
    EXPECT_EQ(fontcmp::find_font_table(rom, 16), -1);
    // Two candidates are no answer.
    rom.resize(8000);
    for (int i = 0; i < 2048; ++i) rom[5500 + i] = platform::vga_font_8x8[i / 8][i % 8];
    EXPECT_EQ(fontcmp::find_font_table(rom, 8), -1);
}

}  // namespace
