// SPDX-License-Identifier: BSD-2-Clause
// The VGA's colours in text mode 3, written once: the DAC's 64 entries as a mode set loads
// them, the attribute controller's map from the 16 text colours to DAC entries, and the 16
// colours that follow.  The machine loads its DAC and builds its frames from here; the
// terminal, the art tools and the tests read the 16 colours from here.
#pragma once

#include <cstdint>

namespace platform {

// A mode-3 set loads DAC entries 0-63 with the EGA's colours: index bits rgbRGB, bit 0 blue,
// 1 green, 2 red at 2Ah, bits 3 blue, 4 green, 5 red at 15h.  Component 0 red, 1 green, 2 blue.
constexpr int kEgaDacEntries = 64;
constexpr std::uint8_t ega_dac_component(int entry, int component)
{
    int primary = (entry >> (2 - component)) & 1, secondary = (entry >> (5 - component)) & 1;
    return static_cast<std::uint8_t>(primary * 0x2A + secondary * 0x15);
}

// The attribute controller maps the 16 text colours onto these DAC entries after a mode-3
// set (brown is entry 14h, the bright colours 38h-3Fh); the program never changes the map.
// clang-format off
inline constexpr std::uint8_t kAttributeMap[16] = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
    0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F,
};
// clang-format on

// The 16 text colours in VGA order, 6-bit R, G, B, as they show after a mode set.
// clang-format off
inline constexpr std::uint8_t kVgaColours[16][3] = {
    { 0,  0,  0}, { 0,  0, 42}, { 0, 42,  0}, { 0, 42, 42}, {42,  0,  0}, {42,  0, 42}, {42, 21,  0}, {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};
// clang-format on

namespace vga_palette_detail {
constexpr bool colours_follow_the_dac()
{
    for (int c = 0; c < 16; ++c)
        for (int k = 0; k < 3; ++k)
            if (kVgaColours[c][k] != ega_dac_component(kAttributeMap[c], k)) return false;
    return true;
}
}  // namespace vga_palette_detail
static_assert(vga_palette_detail::colours_follow_the_dac());

}  // namespace platform
