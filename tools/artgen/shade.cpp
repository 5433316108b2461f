// SPDX-License-Identifier: BSD-2-Clause
// Colour ramps and shaded fills for the art generator.
#include "tools/artgen/shade.h"

#include <algorithm>
#include <cmath>

namespace artgen {

int ramp_levels(const Ramp& r) { return r.size() < 2 ? 1 : 4 * static_cast<int>(r.size()) - 3; }

int ramp_level(const Ramp& r, double tone)
{
    tone = std::clamp(tone, 0.0, 1.0);
    return static_cast<int>(std::lround(tone * (ramp_levels(r) - 1)));
}

Cell ramp_cell(const Ramp& r, int level)
{
    level = std::clamp(level, 0, ramp_levels(r) - 1);
    int a = r[level / 4];
    int k = level % 4;  // quarters of the next colour mixed in
    if (k == 0) return fold_pixels(Fold::kLikeness, a, a);
    int b = r[level / 4 + 1];
    if (a == b) return fold_pixels(Fold::kLikeness, a, a);
    std::uint8_t ch;
    int fg, bg;
    if (a < 8) {
        bg = a;
        fg = b;
        ch = k == 1 ? 0xB0 : k == 2 ? 0xB1 : 0xB2;
    } else if (b < 8) {
        bg = b;
        fg = a;
        ch = k == 1 ? 0xB2 : k == 2 ? 0xB1 : 0xB0;
    } else {
        int solid = k < 2 ? a : b;
        return fold_pixels(Fold::kLikeness, solid, solid);
    }
    return Cell{ch, static_cast<std::uint8_t>((bg << 4) | fg)};
}

int ramp_solid(const Ramp& r, int level)
{
    level = std::clamp(level, 0, ramp_levels(r) - 1);
    int k = level % 4;
    return k <= 2 ? r[level / 4] : r[level / 4 + 1];
}

void shade_box(Canvas& c, int x0, int y0, int x1, int y1, const MaskFn& mask, const ToneFn& tone,
               const Ramp& ramp, bool dithered)
{
    static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    int levels = ramp_levels(ramp);
    auto level_at = [&](double x, double y, int cx, int cy) {
        double t = std::clamp(tone(x, y), 0.0, 1.0) * (levels - 1);
        if (dithered)
            return std::clamp(static_cast<int>(std::floor(t + (kBayer[cy & 3][cx & 3] + 0.5) / 16.0)), 0,
                              levels - 1);
        return static_cast<int>(std::lround(t));
    };
    int cy0 = std::max(y0, 0) / 2, cy1 = std::min((y1 + 1) / 2, c.rows);
    x0 = std::max(x0, 0);
    x1 = std::min(x1, kColumns);
    for (int cy = cy0; cy < cy1; ++cy)
        for (int cx = x0; cx < x1; ++cx) {
            bool top = 2 * cy >= y0 && 2 * cy < y1 && mask(cx, 2 * cy);
            bool bottom = 2 * cy + 1 >= y0 && 2 * cy + 1 < y1 && mask(cx, 2 * cy + 1);
            if (top && bottom) {
                Cell cell = ramp_cell(ramp, level_at(cx + 0.5, 2 * cy + 1.0, cx, cy));
                put(c, cx, cy, cell);
            } else if (top) {
                plot(c, cx, 2 * cy, ramp_solid(ramp, level_at(cx + 0.5, 2 * cy + 0.5, cx, cy)));
            } else if (bottom) {
                plot(c, cx, 2 * cy + 1, ramp_solid(ramp, level_at(cx + 0.5, 2 * cy + 1.5, cx, cy)));
            }
        }
}

void shade(Canvas& c, const MaskFn& mask, const ToneFn& tone, const Ramp& ramp, bool dithered)
{
    shade_box(c, 0, 0, kColumns, pixel_height(c), mask, tone, ramp, dithered);
}

void vertical_gradient(Canvas& c, int y0, int y1, const Ramp& ramp, bool dithered)
{
    double span = std::max(1, y1 - y0 - 1);
    shade_box(
        c, 0, y0, kColumns, y1, [](int, int) { return true; },
        [&](double, double y) { return (y - y0) / span; }, ramp, dithered);
}

}  // namespace artgen

namespace artgen {

double sphere_light(double nx, double ny, double lx, double ly)
{
    double r2 = nx * nx + ny * ny;
    if (r2 > 1) {
        double r = std::sqrt(r2);
        nx /= r;
        ny /= r;
        r2 = 1;
    }
    double nz = std::sqrt(1 - r2);
    double lz = std::sqrt(std::max(0.0, 1 - lx * lx - ly * ly));
    return std::max(0.0, nx * lx + ny * ly + nz * lz);
}

}  // namespace artgen
