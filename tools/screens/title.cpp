// SPDX-License-Identifier: BSD-2-Clause
// The title screen: the QUORV logo, big and lit from the upper left, with the issue and a prompt.
#include "logo.h"
#include "screens.h"

namespace {

static const Glyph kTitleGlyphs[] = {
    {'Q', "....##########.\n"
          "...###########.\n"
          "..############.\n"
          ".####....#####.\n"
          "#####....#####.\n"
          "#####....#####.\n"
          "#####....#####.\n"
          "#####....#####.\n"
          "#####....#####.\n"
          "#####....#####.\n"
          "#####....#####.\n"
          "#####....#####.\n"
          "#######..#####.\n"
          "#####.##.#####.\n"
          "#####..#######.\n"
          "#####...######.\n"
          "#####....#####.\n"
          "###############\n"
          "###############\n"
          "##########..###\n"
          ".............##\n"
          "..............#"},
    {'U', "..###....#####\n"
          ".####....#####\n"
          "#####....#####\n"
          "#####....#####\n"
          "#####....#####\n"
          "#####....#####\n"
          "#####....#####\n"
          "#####....#####\n"
          "#####....#####\n"
          "#####....#####\n"
          "#####....#####\n"
          "#####....#####\n"
          "#####....#####\n"
          "#####....#####\n"
          "#####....#####\n"
          "#####....#####\n"
          "#####....####.\n"
          "############..\n"
          "###########...\n"
          "##########...."},
    {'O', "....##########\n"
          "...###########\n"
          "..############\n"
          ".####....#####\n"
          "#####....#####\n"
          "#####....#####\n"
          "#####....#####\n"
          "#####....#####\n"
          "#####....#####\n"
          "#####....#####\n"
          "#####....#####\n"
          "#####....#####\n"
          "#####....#####\n"
          "#####....#####\n"
          "#####....#####\n"
          "#####....#####\n"
          "#####....####.\n"
          "############..\n"
          "###########...\n"
          "##########...."},
    {'R', "....#########.\n"
          "...###########\n"
          "..############\n"
          ".####....#####\n"
          "#####....#####\n"
          "#####....#####\n"
          "#####....#####\n"
          "#####....#####\n"
          "#####....#####\n"
          "##############\n"
          "#############.\n"
          "############..\n"
          "#####..####...\n"
          "#####...####..\n"
          "#####....####.\n"
          "#####....#####\n"
          "#####....#####\n"
          "#####....#####\n"
          "#####....#####\n"
          "#####....#####"},
    {'V', "..###....#####\n"
          ".####....#####\n"
          "#####....#####\n"
          "#####....#####\n"
          "#####....#####\n"
          "#####....#####\n"
          "#####....#####\n"
          "#####....#####\n"
          "#####....#####\n"
          "#####....#####\n"
          ".#####..#####.\n"
          ".#####..#####.\n"
          "..##########..\n"
          "..##########..\n"
          "...########...\n"
          "...########...\n"
          "....######....\n"
          "....######....\n"
          ".....####.....\n"
          ".....####....."},
};
static const Font kTitleFont = {kTitleGlyphs, 5, 22};

// Sky above the cut and earth below it, each bright to dark.
static const Tone kSky[] = {
    {kFull, attr_of(15, 0)}, {kDark, attr_of(15, 3)},   {kFull, attr_of(11, 0)},
    {kDark, attr_of(11, 3)}, {kMedium, attr_of(11, 3)}, {kFull, attr_of(3, 0)},
    {kDark, attr_of(3, 1)},  {kMedium, attr_of(3, 1)},  {kFull, attr_of(1, 0)},
};
static const int kSkyColour[] = {15, 15, 11, 11, 11, 3, 3, 3, 1};
static const int kSkyRows[] = {0, 1, 2, 3, 4, 5, 6, 6, 6, 6, 6};
static const Tone kEarth[] = {
    {kFull, attr_of(15, 0)}, {kDark, attr_of(14, 6)}, {kFull, attr_of(14, 0)},  {kDark, attr_of(14, 6)},
    {kFull, attr_of(6, 0)},  {kDark, attr_of(6, 4)},  {kMedium, attr_of(6, 4)}, {kFull, attr_of(4, 0)},
};
static const int kEarthColour[] = {15, 14, 14, 14, 6, 6, 4, 4};
static const int kEarthRows[] = {7, 7, 7, 7, 7, 7, 7, 6, 5, 4, 3};

// A four-pointed sparkle: a bright centre with arms that dim as they reach out.
void glint(Screen& s, int r, int c)
{
    // Arms only light up empty paper, so they never cut into a letter.
    auto arm = [&](int rr, int cc, std::uint8_t ch, std::uint8_t a) {
        if (rr >= 0 && rr < s.rows && cc >= 0 && cc < 80 && s.ch(rr, cc) == 0x20) s.put(rr, cc, ch, a);
    };
    s.put(r, c, 0xFE, 0x0F);
    arm(r, c - 1, 0xC4, 0x07);
    arm(r, c + 1, 0xC4, 0x07);
    arm(r, c - 2, kDot, 0x08);
    arm(r, c + 2, kDot, 0x08);
    arm(r - 1, c, kDot, 0x07);
    arm(r + 1, c, kDot, 0x07);
}

}  // namespace

Screen title()
{
    Screen s(25);
    // The logo is cut by a hairline into sky and earth, each part shaded on its own.
    Mask sky = word_mask(kTitleFont, "QUORV", 1), earth = sky;
    const int cut = 13;
    for (int y = 0; y < sky.h; ++y)
        for (int x = 0; x < sky.w; ++x)
            (y < cut ? earth : sky).px[static_cast<std::size_t>(y) * sky.w + x] = 0;
    for (int x = 0; x < sky.w; ++x) earth.px[static_cast<std::size_t>(cut) * sky.w + x] = 0;
    int col = (80 - sky.w - 1) / 2;
    ShadeStyle upper = {kSky, kSkyColour, 9, kSkyRows, 2, 2, 1, {kMedium, attr_of(8, 0)}, 8};
    ShadeStyle lower = {kEarth, kEarthColour, 8, kEarthRows, 2, 2, 1, {kMedium, attr_of(8, 0)}, 8};
    draw_shaded(s, 3, col, sky, upper);
    draw_shaded(s, 3, col, earth, lower);
    glint(s, 2, col + 43);
    glint(s, 2, col + 74);

    // The issue between two rules that fade out towards the edges.
    static const std::uint8_t kFade[] = {0x08, 0x08, 0x01, 0x01, 0x09, 0x03, 0x03, 0x0B};
    const int n = sizeof kFade;
    for (int i = 0; i < n * 2; ++i) {
        std::uint8_t a = kFade[i / 2];
        std::uint8_t ch = i < 4 ? kDot : i < 8 ? 0xC4 : 0xCD;
        s.put(16, 12 + i, ch, a);
        s.put(16, 67 - i, ch, a);
    }
    s.text(16, 29, "issue 7", 0x0F);
    s.put(16, 39, kSquare, 0x03);
    s.text(16, 42, "june 1996", 0x0B);
    s.centred(18, "an e-mag of ansi art and the people who draw it", 0x03);

    s.centred(21, "\xFA\xF9  press a key  \xF9\xFA", 0x08);
    s.text(21, 34, "press a key", 0x07);
    s.put(21, 34, 'p', 0x0F);
    return s;
}
