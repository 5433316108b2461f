// SPDX-License-Identifier: BSD-2-Clause
// A font the character generator holds after a program loaded its own (INT 10h AH=11h): the
// glyphs a frame is drawn with when they are not the ROM's.  Frames share one immutable copy,
// made once per change, so a frame stays cheap to copy and to keep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

constexpr int kMaxCharHeight = 32;  // scan lines a glyph may have in the character generator

struct TextFont {
    int height = 16;                 // scan lines a glyph, 1-32: the character cell's height
    int glyphs = 256;                // 256, or 512 when attribute bit 3 picks the second 256
    std::vector<std::uint8_t> bits;  // glyphs * height bytes, top line first, bit 7 the leftmost dot

    const std::uint8_t* glyph(int index) const
    {
        return bits.data() + static_cast<std::size_t>(index) * height;
    }
    bool operator==(const TextFont&) const = default;
};
using SharedTextFont = std::shared_ptr<const TextFont>;

// The glyph a cell shows: with 512 glyphs attribute bit 3 picks the second 256 (and the
// foreground keeps 8 colours, as the character map select leaves bit 3 to the font).
inline int glyph_index(const TextFont& font, std::uint8_t ch, std::uint8_t attr)
{
    return font.glyphs == 512 && (attr & 0x08) ? ch + 256 : ch;
}

// Whether two frames' fonts draw alike: the same copy, or equal glyphs.
inline bool same_font(const SharedTextFont& a, const SharedTextFont& b)
{
    if (a == b) return true;
    return a && b && *a == *b;
}

}  // namespace platform
