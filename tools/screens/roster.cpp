// SPDX-License-Identifier: BSD-2-Clause
// The member screen: a framed panel with a block-letter heading over three lists of members.
#include <cstring>

#include "logo.h"
#include "screens.h"

namespace {

// 10-pixel letters for the heading, their corners cut like the title's.
static const Glyph kHeadGlyphs[] = {
    {'M', "##....##\n"
          "###..###\n"
          "########\n"
          "##.##.##\n"
          "##....##\n"
          "##....##\n"
          "##....##\n"
          "##....##\n"
          "##....##\n"
          "##....##"},
    {'E', ".#####\n"
          "######\n"
          "##....\n"
          "##....\n"
          "#####.\n"
          "#####.\n"
          "##....\n"
          "##....\n"
          "######\n"
          "#####."},
    {'B', ".#####.\n"
          "#######\n"
          "##...##\n"
          "##...##\n"
          "######.\n"
          "######.\n"
          "##...##\n"
          "##...##\n"
          "#######\n"
          "######."},
    {'R', ".#####.\n"
          "#######\n"
          "##...##\n"
          "##...##\n"
          "######.\n"
          "#####..\n"
          "##.##..\n"
          "##..##.\n"
          "##...##\n"
          "##...##"},
    {'S', ".######\n"
          "#######\n"
          "##.....\n"
          "##.....\n"
          "######.\n"
          ".######\n"
          ".....##\n"
          ".....##\n"
          "#######\n"
          "######."},
};
static const Font kHeadFont = {kHeadGlyphs, 5, 10};

// Shading for the heading: white at the top through light magenta to plum, in flat bands,
// since dithering would only muddy strokes this thin.
static const Cell kPlum[] = {
    {kFull, attr_of(15, 0)},
    {kFull, attr_of(13, 0)},
    {kDark, attr_of(13, 5)},
    {kFull, attr_of(5, 0)},
};
static const int kPlumColour[] = {15, 13, 13, 5};
static const int kPlumRows[] = {0, 1, 1, 2, 3};

struct Member {
    const char* handle;
    const char* group;
};

static const Member kFounders[] = {{"Zemp", "QRV"}, {"Mordant Fig", "QRV"}};
static const Member kCoders[] = {{"Pointerbane", "NPX"}, {"Lisp Harrow", "QRV"}};
// clang-format off
static const Member kArtists[] = {
    {"Vexmoor", "HLX"}, {"Kavric", "HLX"},        {"Zeal", "HLX"},     {"Cypress", "HLX"},  {"Zinnpaw", "OCT"},
    {"Yonder", "OCT"},  {"Tarrow Blenks", "OCT"}, {"Xerxa", "OCT"},    {"Ejecta", "NPX"},   {"Pellucid", "NPX"},
    {"Fathom", "NPX"},  {"Bulwark", "NPX"},       {"Wuxtry", "SVP"},   {"Obloquy", "SVP"},  {"Drumhall", "SVP"},
    {"Pilaster", "SVP"}, {"Jovanka", "QRV"},
};
// clang-format on

// "Handle (TAG)": the handle bright, the brackets and tag quieter.
void member(Canvas& s, int c, int r, const Member& m)
{
    text(s, c, r, m.handle, 0x0F);
    int n = static_cast<int>(std::strlen(m.handle));
    text(s, c + n + 1, r, "(", 0x08);
    text(s, c + n + 2, r, m.group, 0x05);
    text(s, c + n + 5, r, ")", 0x08);
}

// A list heading: a small plum marker, the words, and a rule that fades out to the right.
void heading(Canvas& s, int c, int r, const char* title, int rule_to)
{
    put(s, c, r, kSquare, 0x05);
    text(s, c + 2, r, title, 0x0D);
    put(s, c + 2, r, static_cast<std::uint8_t>(title[0]), 0x0F);
    int end = c + 3 + static_cast<int>(std::strlen(title));
    for (int x = end; x <= rule_to; ++x) {
        int left = rule_to - x;
        put(s, x, r, left < 3 ? kDot : 0xC4, left < 3 ? 0x08 : left < 8 ? 0x08 : 0x05);
    }
}

}  // namespace

Canvas roster()
{
    Canvas s = make_canvas(kTextRows, Fold::kPlain);
    // The frame: its rim shades from light magenta at the upper left round to grey at the lower right.
    static const int kRim[] = {13, 13, 13, 13, 5, 5, 5, 5, 8, 8};
    auto rim = [&](int along) { return kRim[along * 10 / 96 > 9 ? 9 : along * 10 / 96]; };
    for (int c = 1; c <= 78; ++c) {
        put(s, c, 1, kLower, attr_of(rim(c - 1), 0));
        put(s, c, 17, kUpper, attr_of(rim(c - 1 + 16), 0));
    }
    for (int r = 2; r <= 16; ++r) {
        put(s, 1, r, kFull, attr_of(rim((r - 1) * 2), 0));
        put(s, 78, r, kFull, attr_of(rim(78 + (r - 1)), 0));
        put(s, 2, r, kLeft, attr_of(8, 0));
        put(s, 77, r, kRight, attr_of(8, 0));
    }

    Mask word = word_mask(kHeadFont, "MEMBERS", 1);
    ShadeStyle st = {kPlum, kPlumColour, 4, kPlumRows, 0, 0, 1, {kMedium, attr_of(8, 0)}, 8};
    draw_shaded(s, (80 - word.w - 1) / 2, 2, word, st);

    heading(s, 3, 8, "founders", 20);
    for (int i = 0; i < 2; ++i) member(s, 5, 9 + i, kFounders[i]);
    heading(s, 3, 12, "coding", 20);
    for (int i = 0; i < 2; ++i) member(s, 5, 13 + i, kCoders[i]);

    for (int r = 8; r <= 15; ++r) put(s, 22, r, 0xB3, 0x08);

    heading(s, 24, 8, "artwork and contributions", 75);
    static const int kColumns[3] = {26, 41, 62};
    for (int i = 0; i < 17; ++i) member(s, kColumns[i / 6], 9 + i % 6, kArtists[i]);

    text(s, 48, 16, "quorv \xFA issue 7 \xFA june 1996", 0x08);
    return s;
}
