// SPDX-License-Identifier: BSD-2-Clause
// Menu backdrop 0: a city at night by the water, under a full moon.
#include "backdrops.h"

namespace {

struct Tower {
    int c0, c1;  // columns
    int top;     // pixel row of the roof
    int roof;    // 0 flat, 1 stepped, 2 spire with a red light, 3 antenna
};

// The near row of buildings, black against the glow; the tall ones stand clear of the menus.
static const Tower kNear[] = {
    {0, 4, 31, 0},   {5, 10, 27, 1},  {11, 15, 33, 0}, {16, 22, 29, 3}, {23, 27, 34, 0},
    {28, 33, 30, 1}, {34, 39, 24, 3}, {40, 42, 31, 0}, {43, 49, 14, 2}, {50, 54, 22, 1},
    {55, 58, 29, 0}, {59, 63, 25, 3}, {64, 69, 32, 0}, {70, 74, 21, 1}, {75, 79, 28, 0},
};
// The far row, in blue haze.
static const Tower kFar[] = {
    {0, 6, 25, 0},   {7, 12, 22, 3},  {13, 19, 26, 0}, {20, 26, 23, 1}, {27, 31, 20, 3}, {32, 37, 26, 0},
    {38, 42, 21, 1}, {51, 56, 28, 3}, {57, 61, 27, 0}, {62, 67, 27, 1}, {68, 72, 24, 0}, {73, 79, 19, 3},
};

const int kShore = 40;  // first pixel row of water
const int kMoonX = 58, kMoonY = 19, kMoonR = 6;

void tower(Canvas& s, const Tower& t, int body, int edge)
{
    int top = t.top;
    if (t.roof == 1) {
        hline(s, t.c0 + 1, t.c1 - 1, top, body);
        ++top;
    }
    box(s, t.c0, top, t.c1, kShore - 1, body);
    vline(s, t.c1, top, kShore - 1, edge);
    int mid = (t.c0 + t.c1) / 2;
    if (t.roof == 2) {
        // A stepped spire with a warning light on the mast.
        hline(s, t.c0 + 1, t.c1 - 1, t.top - 1, body);
        hline(s, t.c0 + 2, t.c1 - 2, t.top - 2, body);
        hline(s, t.c0 + 2, t.c1 - 2, t.top - 3, body);
        vline(s, mid, t.top - 7, t.top - 4, 8);
        plot(s, mid, t.top - 8, 12);
    } else if (t.roof == 3) {
        vline(s, t.c0 + 1, t.top - 3, t.top - 1, 8);
    }
}

// Which windows burn: a fixed pattern per building, so some floors are dark and some bright.
int window(int x, int y, int seed)
{
    int h = (x * 7 + y * 5 + seed * 3 + (x * y) % 7) % 11;
    if (h < 3) return 14;
    if (h < 5) return 6;
    if (h == 5) return 15;
    return 0;
}

// Night at the top, the city's glow low down, and stars where a dot can keep the sky's
// colour.
void sky_and_stars(Canvas& s)
{
    static const Cell kSky[20] = {
        {0x20, 0x07},
        {0x20, 0x07},
        {0x20, 0x07},
        {kLight, attr_of(1, 0)},
        {kMedium, attr_of(1, 0)},
        {kDark, attr_of(1, 0)},
        {kFull, attr_of(1, 0)},
        {kFull, attr_of(1, 0)},
        {kLight, attr_of(9, 1)},
        {kLight, attr_of(9, 1)},
        {kMedium, attr_of(9, 1)},
        {kMedium, attr_of(9, 1)},
        {kMedium, attr_of(9, 1)},
        {kDark, attr_of(9, 1)},
        {kDark, attr_of(9, 1)},
        {kDark, attr_of(9, 1)},
        {kDark, attr_of(9, 1)},
        {kDark, attr_of(9, 1)},
        {kDark, attr_of(9, 1)},
        {kDark, attr_of(9, 1)},
    };
    for (int r = 1; r < 20; ++r) fill(s, 0, r, 79, r, kSky[r]);

    // Stars on the dark and the plain blue rows only, where a dot can keep the sky's colour.
    struct Star {
        int r, c;
        std::uint8_t ch, fg;
    };
    static const Star kStars[] = {
        {1, 3, kDot, 7},     {1, 12, kBullet, 8}, {1, 35, kDot, 8}, {1, 37, '+', 15},
        {1, 50, kDot, 7},    {1, 66, kBullet, 7}, {1, 73, kDot, 8}, {2, 7, kDot, 8},
        {2, 21, '+', 15},    {2, 29, kBullet, 7}, {2, 44, kDot, 8}, {2, 56, kDot, 7},
        {2, 62, kBullet, 8}, {2, 78, kDot, 7},    {1, 25, kDot, 8}, {6, 5, kDot, 9},
        {6, 18, kBullet, 9}, {6, 30, kDot, 11},   {6, 40, kDot, 9}, {7, 11, kDot, 9},
        {7, 24, '+', 15},    {7, 34, kBullet, 9}, {6, 74, kDot, 9}, {7, 77, kBullet, 11},
        {7, 2, kBullet, 11},
    };
    for (const Star& st : kStars) put(s, st.c, st.r, st.ch, attr_of(st.fg, st.r > 2 ? 1 : 0));
}

// The full moon, its seas and the halo that thins out away from it.
void moon(Canvas& s)
{
    for (int r = (kMoonY - kMoonR - 6) / 2; r <= (kMoonY + kMoonR + 6) / 2; ++r)
        for (int c = kMoonX - kMoonR - 9; c <= kMoonX + kMoonR + 9; ++c) {
            int dx = c - kMoonX, dy = 2 * r + 1 - kMoonY, d2 = dx * dx + dy * dy;
            if (d2 <= (kMoonR + 3) * (kMoonR + 3))
                put(s, c, r, kMedium, attr_of(9, 1));
            else if (d2 <= (kMoonR + 7) * (kMoonR + 7) && cell_at(s, c, r).attr != attr_of(9, 1))
                put(s, c, r, kLight, attr_of(9, 1));
        }
    disc(s, kMoonX, kMoonY, kMoonR, 15);
    for (int y = -kMoonR; y <= kMoonR; ++y)
        for (int x = -kMoonR; x <= kMoonR; ++x) {
            bool in = x * x + y * y <= kMoonR * kMoonR + kMoonR / 2;
            int ox = x + 1, oy = y + 2;
            if (in && ox * ox + oy * oy > kMoonR * kMoonR + kMoonR / 2) plot(s, kMoonX + x, kMoonY + y, 7);
        }
    static const int kSeas[][2] = {{-2, -1}, {-1, -1}, {-2, 0}, {1, 2}, {2, 2}, {1, -3}, {-3, 2}};
    for (const auto& p : kSeas) plot(s, kMoonX + p[0], kMoonY + p[1], 7);
}

// The far row of buildings in blue haze, and the near row black against the glow, each with
// its lit windows.
void towers(Canvas& s)
{
    for (const Tower& t : kFar) {
        tower(s, t, 1, 1);
        for (int y = t.top + 2; y < kShore; y += 3)
            for (int x = t.c0 + 1; x < t.c1; x += 2)
                if (window(x, y, 5) == 14) plot(s, x, y, 3);
    }
    for (std::size_t i = 0; i < sizeof kNear / sizeof kNear[0]; ++i) {
        const Tower& t = kNear[i];
        tower(s, t, 0, 8);
        for (int y = t.top + 2; y < kShore - 1; y += 2)
            for (int x = t.c0 + 1; x < t.c1; x += 2) plot(s, x, y, window(x, y, static_cast<int>(i)));
    }
}

// The water: a grey quay along the foot of the buildings, long dark ripples, each lit window
// drawn out into a broken streak below it, and the moon's path widening towards the viewer.
void water(Canvas& s)
{
    for (int r = kShore / 2; r < 25; ++r) {
        int depth = r - kShore / 2;
        int run = 3 + depth, period = run + 6 + depth;
        for (int c = 0; c < 80; ++c) {
            int lit = 0;
            for (int py = kShore - 1; py > kShore - 14 && !lit; --py) {
                int p = pixel(s, c, py);
                if (p == 14 || p == 15 || (p == 6 && depth < 3)) lit = p;
            }
            put(s, c, r, 0x20, attr_of(7, 1));
            if ((c + depth * 7 + (c / period) * 5) % period < run)
                put(s, c, r, 0xC4, attr_of(depth < 3 ? 3 : 9, 1));
            if (lit && (c * 3 + r) % 5 != 0 && (depth < 2 || (c + r) % 3 != 0))
                put(s, c, r, 0xC4, attr_of(lit == 15 ? 7 : depth < 2 ? lit : 6, 1));
            int dx = c - kMoonX, reach = 1 + depth;
            if (dx >= -reach && dx <= reach && (c * 2 + r) % 5 != 0)
                put(s, c, r, depth % 2 ? 0xC4 : 0xCD, attr_of(dx * dx <= depth ? 15 : 7, 1));
            if (depth == 0) put(s, c, r, kUpper, attr_of(8, 0));
        }
    }
}

}  // namespace

void draw_skyline(Canvas& s)
{
    sky_and_stars(s);
    moon(s);
    towers(s);
    water(s);

    // The mark sits on a dark plate that fades into the water at both ends.
    text(s, 37, 22, "\xB0\xB1\xB2", attr_of(0, 1));
    text(s, 40, 22, " QUORV ", attr_of(15, 0));
    put(s, 41, 22, 'Q', attr_of(11, 0));
    put(s, 45, 22, 'V', attr_of(3, 0));
    text(s, 47, 22, "\xB2\xB1\xB0", attr_of(0, 1));
    text(s, 34, 23, "F1 changes the backdrop", attr_of(7, 1));
    text(s, 34, 23, "F1", attr_of(15, 1));
}
