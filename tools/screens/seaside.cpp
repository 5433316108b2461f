// SPDX-License-Identifier: BSD-2-Clause
// Menu backdrop 1: the sun going down into the sea, a lighthouse on the rocks at the left.
#include "backdrops.h"

namespace {

const int kHorizon = 28;  // first pixel row of sea
const int kSunX = 52, kSunR = 11;

// The headland's skyline, one pixel row per column from the left edge.
static const int kCliff[] = {30, 30, 29, 29, 29, 30, 30, 30, 30, 31, 31,
                             32, 33, 34, 36, 38, 40, 42, 44, 46, 48};

}  // namespace

void draw_seaside(Canvas& s)
{
    // Night coming down from the top, fire at the horizon; one tone per screen row, the first
    // standing in for the menu bar.
    static const Cell kSky[14] = {
        {0x20, 0x10},
        {kLight, attr_of(4, 1)},
        {kMedium, attr_of(4, 1)},
        {kDark, attr_of(4, 1)},
        {0x20, 0x40},
        {kLight, attr_of(12, 4)},
        {kMedium, attr_of(12, 4)},
        {kMedium, attr_of(6, 4)},
        {kDark, attr_of(6, 4)},
        {0x20, 0x60},
        {kLight, attr_of(14, 6)},
        {kMedium, attr_of(14, 6)},
        {kMedium, attr_of(14, 6)},
        {kDark, attr_of(14, 6)},
    };
    for (int r = 1; r < kHorizon / 2; ++r) fill(s, 0, r, 79, r, kSky[r]);

    // The sun: white-hot at the top, banded lower down where the haze cuts across it.
    for (int py = kHorizon - kSunR; py < kHorizon; ++py) {
        int dy = kHorizon - py;
        bool band = py >= kHorizon - 6 && (kHorizon - py) % 3 == 1;
        if (band) continue;
        for (int dx = -kSunR; dx <= kSunR; ++dx)
            if (dx * dx + dy * dy <= kSunR * kSunR + kSunR / 2) plot(s, kSunX + dx, py, dy > 8 ? 15 : 14);
    }

    // Far hills on the right, and a boat under sail crossing in front of the sun.
    static const int kIsland[] = {27, 27, 26, 26, 25, 25, 25, 24, 24, 24,
                                  25, 25, 26, 26, 26, 25, 25, 25, 26, 27};
    for (int i = 0; i < 20; ++i) vline(s, 60 + i, kIsland[i], kHorizon - 1, 4);
    hline(s, 37, 43, kHorizon - 1, 0);
    hline(s, 36, 44, kHorizon - 2, 0);
    vline(s, 41, kHorizon - 13, kHorizon - 3, 0);
    for (int k = 0; k < 9; ++k) hline(s, 41 - (9 - k) * 2 / 3, 40, kHorizon - 4 - k, 0);
    for (int k = 0; k < 7; ++k) hline(s, 42, 42 + (7 - k) / 3, kHorizon - 4 - k, 0);

    // The sea: glow near the horizon, darkening towards the shore, long crests, and the sun's
    // road broken into strokes that gather under it.
    static const Cell kSea[11] = {
        {kMedium, attr_of(6, 1)},
        {kLight, attr_of(6, 1)},
        {kLight, attr_of(4, 1)},
        {0x20, 0x10},
        {0x20, 0x10},
        {0x20, 0x10},
        {kMedium, attr_of(0, 1)},
        {0x20, 0x07},
        {0x20, 0x07},
        {0x20, 0x07},
        {0x20, 0x07},
    };
    for (int r = kHorizon / 2; r < 25; ++r) {
        int d = r - kHorizon / 2;
        fill(s, 0, r, 79, r, kSea[d]);
        int run = 2 + d, period = run + 6 + d / 2;
        int bg = kSea[d].attr >> 4;
        for (int c = 0; c < 80; ++c) {
            int phase = (c + d * 11 + (c / period) * 3) % period;
            if (kSea[d].ch == 0x20 && phase < run)
                put(s, c, r, 0xC4,
                    attr_of(bg                 ? ((c / period + d) % 3 ? 9 : 3)
                            : (c / period) % 2 ? 1
                                               : 8,
                            bg));
            int dx = c - kSunX, reach = kSunR - d + (d < 2);
            if (dx >= -reach && dx <= reach && (c * 2 + d * 5 + dx * dx) % (d < 3 ? 11 : 4) != 0) {
                int fg = d < 1 ? 15 : d < 3 ? 14 : d < 6 ? 12 : d < 8 ? 6 : 4;
                put(s, c, r, d % 2 ? 0xC4 : 0xCD, attr_of(fg, bg));
            }
        }
    }

    // The headland, its edge caught by the last light, and the lighthouse on it.
    const int n = sizeof kCliff / sizeof kCliff[0];
    for (int c = 0; c < n; ++c) {
        vline(s, c, kCliff[c], 49, 0);
        int below = c + 1 < n ? kCliff[c + 1] - 1 : kCliff[c];
        vline(s, c, kCliff[c], below > kCliff[c] ? below : kCliff[c], c < 9 ? 4 : 6);
    }
    // A tapering tower, a gallery, the lamp room burning, and a cap.
    for (int py = 19; py < 30; ++py) hline(s, 3, py < 23 ? 5 : 6, py, 0);
    hline(s, 2, 6, 18, 0);
    hline(s, 3, 5, 17, 14);
    hline(s, 3, 5, 16, 15);
    hline(s, 3, 5, 15, 0);
    plot(s, 4, 14, 0);
    for (int py = 20; py < 30; py += 4) plot(s, 4, py, 4);

    text(s, 1, 21, "\xB0\xB1\xB2", 0x04);
    text(s, 4, 21, "QUORV", 0x0C);
    put(s, 4, 21, 'Q', 0x0E);
    text(s, 9, 21, "\xB2\xB1\xB0", 0x04);
    text(s, 1, 22, "F1 changes", 0x08);
    text(s, 1, 23, "the backdrop", 0x08);
    text(s, 1, 22, "F1", 0x07);
}
