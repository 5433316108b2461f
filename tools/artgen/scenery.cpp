// SPDX-License-Identifier: BSD-2-Clause
// Stars and signatures for the art generator.
#include "tools/artgen/scenery.h"

#include "tools/artgen/font.h"
#include "tools/artgen/shapes.h"

namespace artgen {

void stars(Canvas& c, int row0, int row1, int density, unsigned seed)
{
    // Mostly faint points, a few brighter ones and the odd twinkle, as a night sky reads.
    static const std::uint8_t kGlyph[] = {0xFA, 0xFA, 0xFA, 0xF9, 0xF9, '+', 0xFA, '*'};
    static const int kColour[] = {kDarkGrey, kLightGrey, kLightBlue, kLightGrey,
                                  kWhite,    kWhite,     kWhite,     kWhite};
    for (int y = row0; y < row1 && y < c.rows; ++y)
        for (int x = 0; x < kColumns; ++x) {
            unsigned h = hash2(x, y, seed);
            if (h % 1000 >= static_cast<unsigned>(density)) continue;
            Cell cell = cell_at(c, x, y);
            int top = pixel(c, x, 2 * y), bottom = pixel(c, x, 2 * y + 1);
            bool plain = (cell.ch == 0xDB || cell.ch == ' ') && top == bottom && top < 8;
            if (!plain) continue;
            int k = (h >> 12) % 8;
            put(c, x, y, kGlyph[k], attr_of(kColour[k] == top ? kWhite : kColour[k], top));
        }
}

void signature(Canvas& c, int x, int y, const std::string& s, int fg, int accent)
{
    for (std::size_t i = 0; i < s.size(); ++i) {
        bool edge = i == 0 || i + 1 == s.size();
        text_over(c, x + static_cast<int>(i), y, std::string(1, s[i]), edge ? accent : fg);
    }
}

}  // namespace artgen
