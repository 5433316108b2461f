// SPDX-License-Identifier: BSD-2-Clause
// Code page 437: the PC's character set, as Unicode, for showing screen bytes on a host.
#pragma once

#include <cstdint>

namespace platform {

// The Unicode code point that shows CP437 byte b.  Every byte is a visible glyph: 00h is a
// space, 01h-1Fh and 7Fh are the PC's pictures (smileys, arrows, house), FFh is a no-break
// space, so no screen byte ever becomes a control character on the host.
char32_t cp437_to_unicode(std::uint8_t b);

// Writes the UTF-8 form of CP437 byte b to out (room for 4 bytes); returns its length.
int cp437_to_utf8(std::uint8_t b, char* out);

// The glyphs that show no ink at all: 00h, the space and FFh (a no-break space).
constexpr bool cp437_blank(std::uint8_t b) { return b == 0x00 || b == 0x20 || b == 0xFF; }

// The CP437 byte that shows code point c, or -1 when the code page has no such glyph.
// The ASCII range maps to itself; U+00A0 maps to FFh.
int unicode_to_cp437(char32_t c);

// The shade and block glyphs that art and the reader's boxes are drawn with.
namespace cp437 {
constexpr std::uint8_t kLightShade = 0xB0;
constexpr std::uint8_t kMediumShade = 0xB1;
constexpr std::uint8_t kDarkShade = 0xB2;
constexpr std::uint8_t kFullBlock = 0xDB;
constexpr std::uint8_t kLowerHalf = 0xDC;
constexpr std::uint8_t kLeftHalf = 0xDD;
constexpr std::uint8_t kRightHalf = 0xDE;
constexpr std::uint8_t kUpperHalf = 0xDF;
}  // namespace cp437

}  // namespace platform
