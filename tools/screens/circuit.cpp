// SPDX-License-Identifier: BSD-2-Clause
// Menu backdrop 2: a circuit board seen from above, buses fanning out from a big chip that
// carries the magazine's name.
#include "backdrops.h"

namespace {

enum { kN = 1, kE = 2, kS = 4, kW = 8 };

// Box-drawing characters by the directions a cell's line leaves in (N E S W bits), thin and double.
static const std::uint8_t kThin[16] = {0x20, 0xB3, 0xC4, 0xC0, 0xB3, 0xB3, 0xDA, 0xC3,
                                       0xC4, 0xD9, 0xC4, 0xC1, 0xBF, 0xB4, 0xC2, 0xC5};
static const std::uint8_t kDouble[16] = {0x20, 0xBA, 0xCD, 0xC8, 0xBA, 0xBA, 0xC9, 0xCC,
                                         0xCD, 0xBC, 0xCD, 0xCA, 0xBB, 0xB9, 0xCB, 0xCE};

// Traces are collected as direction bits first, so crossings and corners come out joined.
struct Layer {
    std::uint8_t dirs[25][80] = {};
    std::uint8_t fg[25][80] = {};
};

void link(Layer& l, int r, int c, int dir, int fg)
{
    if (r < 0 || r >= 25 || c < 0 || c >= 80) return;
    l.dirs[r][c] |= static_cast<std::uint8_t>(dir);
    if (!l.fg[r][c] || fg > l.fg[r][c]) l.fg[r][c] = static_cast<std::uint8_t>(fg);
}

// A trace through points (row, col) in turn, each leg straight across or down.
void trace(Layer& l, const int (*pts)[2], int n, int fg)
{
    for (int i = 0; i + 1 < n; ++i) {
        int r = pts[i][0], c = pts[i][1], r1 = pts[i + 1][0], c1 = pts[i + 1][1];
        while (r != r1 || c != c1) {
            int dr = r1 > r ? 1 : r1 < r ? -1 : 0, dc = dr ? 0 : (c1 > c ? 1 : -1);
            int out = dr > 0 ? kS : dr < 0 ? kN : dc > 0 ? kE : kW;
            int in = dr > 0 ? kN : dr < 0 ? kS : dc > 0 ? kW : kE;
            link(l, r, c, out, fg);
            r += dr;
            c += dc;
            link(l, r, c, in, fg);
        }
    }
}

void draw_layer(Canvas& s, const Layer& l, const std::uint8_t* chars)
{
    for (int r = 1; r < 25; ++r)
        for (int c = 0; c < 80; ++c)
            if (l.dirs[r][c]) put(s, c, r, chars[l.dirs[r][c]], attr_of(l.fg[r][c], 0));
}

// A chip: black body, grey rim, silver legs along the top and bottom.
void chip(Canvas& s, int c0, int r0, int c1, int r1)
{
    fill(s, c0, r0, c1, r1, Cell{0x20, 0x07});
    for (int c = c0; c <= c1; ++c) {
        put(s, c, r0, kUpper, attr_of(8, 0));
        put(s, c, r1, kLower, attr_of(8, 0));
        if ((c - c0) % 2 == 1 && c < c1) {
            put(s, c, r0 - 1, 0xC2, attr_of(7, 0));
            put(s, c, r1 + 1, 0xC1, attr_of(7, 0));
        }
    }
    for (int r = r0; r <= r1; ++r) {
        put(s, c0, r, kFull, attr_of(8, 0));
        put(s, c1, r, kFull, attr_of(8, 0));
    }
    put(s, c0, r0, kLower, attr_of(8, 0));
    put(s, c1, r0, kLower, attr_of(8, 0));
    put(s, c0, r1, kUpper, attr_of(8, 0));
    put(s, c1, r1, kUpper, attr_of(8, 0));
    put(s, c0 + 1, r0 + 1, 0xF9, attr_of(7, 0));  // the notch that marks pin 1
}

}  // namespace

void draw_circuit(Canvas& s)
{
    // The board: green laminate, its weave just showing.
    fill(s, 0, 1, 79, 24, Cell{kLight, attr_of(2, 0)});

    Layer thin, bus;
    // Top pins of the big chip: the left half climbs straight to the edge of the board, the
    // right half steps out to the right in a fan.
    for (int i = 0; i < 14; ++i) {
        int c = 46 + 2 * i;
        if (i < 7) {
            int p[][2] = {{11, c}, {1, c}};
            trace(thin, p, 2, i % 3 == 1 ? 10 : 2);
        } else {
            int turn = 9 - (i - 7);
            int p[][2] = {{11, c}, {turn, c}, {turn, 79}};
            trace(thin, p, 3, i % 3 == 0 ? 10 : 2);
        }
    }
    // Left pins: out across the board, dipping down under the list to the small chips.
    for (int i = 0; i < 7; ++i) {
        int r = 13 + i;
        int bend = 40 - i;
        int p[][2] = {{r, 43}, {r, bend}, {8 + i, bend}, {8 + i, 14 + i}};
        trace(thin, p, 4, i % 2 ? 2 : 10);
    }
    // The two small chips talk pin to pin through short jogs, and the lower one draws power
    // from the rail beneath it.
    for (int c = 5; c <= 9; c += 2) {
        int p[][2] = {{14, c}, {14, c + 1}};
        trace(thin, p, 2, 2);
        link(thin, 14, c, kN, 2);
        link(thin, 14, c + 1, kS, 2);
    }
    for (int c = 4; c <= 10; c += 6) link(thin, 21, c, kN | kS, 2);
    // Power rails in double line.
    {
        int p[][2] = {{22, 0}, {22, 42}, {21, 42}, {21, 79}};
        trace(bus, p, 4, 10);
        int q[][2] = {{22, 24}, {2, 24}, {2, 36}, {4, 36}};
        trace(bus, q, 4, 2);
    }
    draw_layer(s, thin, kThin);
    draw_layer(s, bus, kDouble);
    for (int c = 4; c <= 10; c += 6) put(s, c, 22, 0xCF, attr_of(10, 0));  // thin line landing on the rail
    // Solder pads where the left traces end, vias on the fan's corners.
    for (int i = 0; i < 7; ++i) put(s, 14 + i, 8 + i, kSquare, attr_of(14, 0));
    for (int i = 7; i < 14; ++i) put(s, 46 + 2 * i, 9 - (i - 7), kSquare, attr_of(10, 0));

    chip(s, 44, 12, 74, 20);
    static const int kEtch[5] = {15, 7, 7, 7, 8};
    small_mark(s, 45, 14, kEtch);
    text(s, 48, 18, "QRV-07 \xFA 06/96", 0x08);

    chip(s, 2, 9, 12, 12);
    text(s, 4, 10, "74LS07", 0x08);
    chip(s, 3, 16, 11, 19);
    text(s, 5, 17, "ROM 7", 0x08);

    // Smaller parts, each with its name printed on the board beside it.
    struct Part {
        int r, c;
        const char* look;
        std::uint8_t attr;
        const char* label;
        int lr, lc;
    };
    static const Part kParts[] = {
        {4, 35, "\xE9", attr_of(11, 0), "C4", 4, 37},  // the bus ends in a capacitor
        {3, 3, "\xC4\xDE\xDB\xB2\xDB\xDD\xC4", attr_of(6, 0), "R1", 3, 11},
        {5, 3, "\xC4\xDE\xDB\xB1\xDB\xDD\xC4", attr_of(6, 0), "R2", 5, 11},
        {15, 14, "\xE9", attr_of(3, 0), "C1", 16, 13},
        {23, 2, "\xFE", attr_of(12, 0), "", 0, 0},
        {23, 4, "\xFE", attr_of(10, 0), "", 0, 0},
        {23, 6, "\xFE", attr_of(14, 0), "LED", 23, 8},
        {16, 76, "\xDE\xDB\xDB\xDD", attr_of(7, 0), "X1", 17, 77},
        {2, 65, "\xE9", attr_of(11, 0), "C7", 2, 67},
    };
    for (const Part& p : kParts) {
        text(s, p.c, p.r, p.look, p.attr);
        if (*p.label) text(s, p.lc, p.lr, p.label, attr_of(7, 0));
    }
    text(s, 44, 21, "U1", attr_of(7, 0));
    text(s, 2, 8, "U2", attr_of(7, 0));
    text(s, 3, 14, "U3", attr_of(7, 0));

    text(s, 47, 23, " F1 changes the backdrop ", attr_of(2, 0));
    text(s, 48, 23, "F1", attr_of(10, 0));
}
