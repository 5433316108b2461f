// SPDX-License-Identifier: BSD-2-Clause
// The viewer's header: a masthead over the article text, QUORV in slanted, interlaced letters
// that trail speed lines, and under it the grey rule the reader keeps as the header's last row.
#include "logo.h"
#include "screens.h"

namespace {

static const Glyph kMastGlyphs[] = {
    {'Q', "..######...\n"
          ".########..\n"
          "###....###.\n"
          "###....###.\n"
          "###....###.\n"
          "###....###.\n"
          "###....###.\n"
          "###....###.\n"
          "###....###.\n"
          "###..#.###.\n"
          "###...####.\n"
          ".#########.\n"
          "..#########\n"
          ".........##"},
    {'U', "###....###\n"
          "###....###\n"
          "###....###\n"
          "###....###\n"
          "###....###\n"
          "###....###\n"
          "###....###\n"
          "###....###\n"
          "###....###\n"
          "###....###\n"
          "###....###\n"
          "####..####\n"
          ".########.\n"
          "..######.."},
    {'O', "..######..\n"
          ".########.\n"
          "###....###\n"
          "###....###\n"
          "###....###\n"
          "###....###\n"
          "###....###\n"
          "###....###\n"
          "###....###\n"
          "###....###\n"
          "###....###\n"
          "###....###\n"
          ".########.\n"
          "..######.."},
    {'R', "########..\n"
          "#########.\n"
          "###....###\n"
          "###....###\n"
          "###....###\n"
          "###...####\n"
          "#########.\n"
          "########..\n"
          "###.###...\n"
          "###..###..\n"
          "###...###.\n"
          "###....###\n"
          "###....###\n"
          "###....###"},
    {'V', "###....###\n"
          "###....###\n"
          "###....###\n"
          "###....###\n"
          "###....###\n"
          "###....###\n"
          "###....###\n"
          ".###..###.\n"
          ".###..###.\n"
          "..######..\n"
          "..######..\n"
          "...####...\n"
          "...####...\n"
          "....##...."},
};
static const Font kMastFont = {kMastGlyphs, 5, 14};

const int kSlant = 2;  // pixel rows per column of lean

}  // namespace

Canvas header()
{
    Canvas s = make_canvas(kViewerHeaderRows, Fold::kPlain);
    Mask word = word_mask(kMastFont, "QUORV", 2);
    // Lean the letters: each pixel row shifts right the higher it sits.
    const int lean = (word.h - 1) / kSlant;
    Mask slanted;
    slanted.w = word.w + lean;
    slanted.h = word.h;
    slanted.bits.assign(static_cast<std::size_t>(slanted.w) * slanted.h, 0);
    for (int y = 0; y < word.h; ++y)
        for (int x = 0; x < word.w; ++x)
            if (at(word, x, y)) set(slanted, x + (word.h - 1 - y) / kSlant, y);

    const int top = 1, left = 80 - slanted.w - 4;
    // Colour runs down the word, white at the top through light magenta to plum, and every
    // fourth pixel row is a darker line, as if the letters were cut from slats.
    static const int kRow[14] = {15, 15, 15, 7, 13, 13, 13, 5, 13, 13, 13, 5, 5, 5};
    for (int y = 0; y < slanted.h; ++y)
        for (int x = 0; x < slanted.w; ++x)
            if (at(slanted, x, y)) plot(s, left + x, top * 2 + y, kRow[y]);

    // Speed lines trailing off to the left on a few rows, in the row's colour, then broken,
    // then dotted.
    static const int kLines[4][2] = {{1, 16}, {5, 26}, {9, 20}, {12, 11}};
    for (const auto& line : kLines) {
        int y = line[0], len = line[1];
        int start = 0;
        while (start < slanted.w && !at(slanted, start, y)) ++start;
        for (int i = 2; i < len + 2; ++i) {
            int c = left + start - i, t = (i - 2) * 10 / len;
            if (c < 0) break;
            if (t < 4)
                plot(s, c, top * 2 + y, kRow[y]);
            else if (t < 7 && i % 4 != 0)
                plot(s, c, top * 2 + y, kRow[y] == 15 ? 7 : 5);
            else if (t >= 7 && i % 2 == 0)
                plot(s, c, top * 2 + y, 8);
        }
    }

    // The issue, under the word and flush with its right edge.
    text(s, 58, 9, "issue 7", 0x0F);
    put(s, 66, 9, kSquare, 0x05);
    text(s, 68, 9, "june 1996", 0x0D);
    for (int c = 30; c < 57; ++c) put(s, c, 9, c < 40 ? kDot : 0xC4, c < 40 ? 0x08 : c < 48 ? 0x08 : 0x05);

    // Row 12: the rule that closes the header, lower half blocks in greys with a few gaps.
    static const std::uint8_t kRule[3] = {0x08, 0x07, 0x0F};
    for (int c = 0; c < 80; ++c) {
        bool gap = c == 3 || c == 6 || c == 73 || c == 76;
        int shade = c < 10 ? 0 : c < 20 ? 1 : c < 60 ? 2 : c < 70 ? 1 : 0;
        put(s, c, 11, gap ? 0x20 : kLower, gap ? 0x07 : kRule[shade]);
    }
    return s;
}
