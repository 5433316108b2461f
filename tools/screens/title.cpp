// SPDX-License-Identifier: BSD-2-Clause
// The title screen: the QUORV logo, big and lit from the upper left, with the issue and a prompt.
#include "logo.h"
#include "screens.h"

namespace {

// Each letter is as wide as its first line: Q is 15 columns and the rest are 14, so "QUORV" with
// gap 1 is 75 wide. Only Q's art fills all 22 rows, with its tail dropping below the others.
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
static const Cell kSky[] = {
    {kFull, attr_of(15, 0)}, {kDark, attr_of(15, 3)},   {kFull, attr_of(11, 0)},
    {kDark, attr_of(11, 3)}, {kMedium, attr_of(11, 3)}, {kFull, attr_of(3, 0)},
    {kDark, attr_of(3, 1)},  {kMedium, attr_of(3, 1)},  {kFull, attr_of(1, 0)},
};
static const int kSkyColour[] = {15, 15, 11, 11, 11, 3, 3, 3, 1};
// Sky ink stops at pixel row 12, which is in text row 6, so the entries after that are never read.
static const int kSkyRows[] = {0, 1, 2, 3, 4, 5, 6, 6, 6, 6, 6};
static const Cell kEarth[] = {
    {kFull, attr_of(15, 0)}, {kDark, attr_of(14, 6)}, {kFull, attr_of(14, 0)},  {kDark, attr_of(14, 6)},
    {kFull, attr_of(6, 0)},  {kDark, attr_of(6, 4)},  {kMedium, attr_of(6, 4)}, {kFull, attr_of(4, 0)},
};
static const int kEarthColour[] = {15, 14, 14, 14, 6, 6, 4, 4};
// Earth ink begins at pixel row 14, in text row 7, which takes index 6; the bases fall to 3 by row
// 10, so the earth brightens downward and the leading 7s are never read.
static const int kEarthRows[] = {7, 7, 7, 7, 7, 7, 7, 6, 5, 4, 3};

// A four-pointed sparkle: a bright centre with arms that dim as they reach out.
void glint(Canvas& s, int c, int r)
{
    // Arms only light up empty paper, so they never cut into a letter.
    auto arm = [&](int rr, int cc, std::uint8_t ch, std::uint8_t a) {
        // Arms are bounded by the canvas's rows and by 80 columns, while the centre is put without
        // this test.
        if (rr >= 0 && rr < s.rows && cc >= 0 && cc < 80 && cell_at(s, cc, rr).ch == 0x20)
            put(s, cc, rr, ch, a);
    };
    put(s, c, r, 0xFE, 0x0F);
    arm(r, c - 1, 0xC4, 0x07);
    arm(r, c + 1, 0xC4, 0x07);
    arm(r, c - 2, kDot, 0x08);
    arm(r, c + 2, kDot, 0x08);
    arm(r - 1, c, kDot, 0x07);
    arm(r + 1, c, kDot, 0x07);
}

}  // namespace

Canvas title()
{
    Canvas s = make_canvas(kTextRows, Fold::kPlain);
    // The logo is cut by a hairline into sky and earth, each part shaded on its own.
    Mask sky = word_mask(kTitleFont, "QUORV", 1), earth = sky;
    // Pixel rows 0 to 12 go to the sky and rows 14 onward to the earth. Row 13 is cleared in both
    // masks, which leaves the hairline across the bottom half of text row 6.
    const int cut = 13;
    for (int y = 0; y < sky.h; ++y)
        for (int x = 0; x < sky.w; ++x)
            (y < cut ? earth : sky).bits[static_cast<std::size_t>(y) * sky.w + x] = 0;
    // The loop above leaves earth's row 13 set, so this line clears it.
    for (int x = 0; x < sky.w; ++x) earth.bits[static_cast<std::size_t>(cut) * sky.w + x] = 0;
    // Subtracting 1 keeps the one-column shadow inside the centring: (80 - 75 - 1) / 2 = 2, so the
    // logo spans columns 2 to 76 and its shadow lands in column 77.
    int col = (80 - sky.w - 1) / 2;
    // Both halves lift and sink edges by two tones and drop a one-pixel shadow in the same grey;
    // only the ramps and row bases differ.
    ShadeStyle upper = {kSky, kSkyColour, 9, kSkyRows, 2, 2, 1, {kMedium, attr_of(8, 0)}, 8};
    ShadeStyle lower = {kEarth, kEarthColour, 8, kEarthRows, 2, 2, 1, {kMedium, attr_of(8, 0)}, 8};
    draw_shaded(s, col, 3, sky, upper);
    draw_shaded(s, col, 3, earth, lower);
    // Row 2 sits just above the logo, and offsets 43 and 74 fall over the top strokes of O and V.
    glint(s, col + 43, 2);
    glint(s, col + 74, 2);

    // The issue between two rules that fade out towards the edges.
    static const std::uint8_t kFade[] = {0x08, 0x08, 0x01, 0x01, 0x09, 0x03, 0x03, 0x0B};
    // sizeof the byte table gives its count, 8. Each entry shades two cells, so each rule is 16
    // cells long: columns 12 to 27 on the left and 67 down to 52 on the right.
    const int n = sizeof kFade;
    for (int i = 0; i < n * 2; ++i) {
        std::uint8_t a = kFade[i / 2];
        // The four cells farthest out are dots, the next four are the first rule character and the
        // eight nearest the text are the second.
        std::uint8_t ch = i < 4 ? kDot : i < 8 ? 0xC4 : 0xCD;
        put(s, 12 + i, 16, ch, a);
        put(s, 67 - i, 16, ch, a);
    }
    text(s, 29, 16, "issue 7", 0x0F);
    put(s, 39, 16, kSquare, 0x03);
    text(s, 42, 16, "june 1996", 0x0B);
    centred(s, 18, "an e-mag of ansi art and the people who draw it", 0x03);

    // The whole prompt is centred, and the next lines repaint the words brighter from column 34.
    // If the prompt's length changes, that column must move to match.
    centred(s, 21, "\xFA\xF9  press a key  \xF9\xFA", 0x08);
    text(s, 34, 21, "press a key", 0x07);
    put(s, 34, 21, 'p', 0x0F);
    return s;
}
