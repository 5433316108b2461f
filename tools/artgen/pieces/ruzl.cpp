// SPDX-License-Identifier: BSD-2-Clause
// PI-RUZL: the ruin of a small temple at sunset: a broken pediment still riding on three
// fluted columns, a fourth snapped halfway, the fifth down in pieces in the grass, ivy
// climbing, cypresses and hills behind.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "tools/artgen/font.h"
#include "tools/artgen/pieces.h"
#include "tools/artgen/scenery.h"
#include "tools/artgen/shade.h"
#include "tools/artgen/shapes.h"

namespace artgen {

namespace {

constexpr int kStep = 204;      // top of the stylobate, where the columns stand
constexpr int kCapital = 84;    // top of the standing columns
constexpr double kShaft = 4.2;  // half width of a column shaft

const Ramp kStone = {kBlack, kBrown, kLightGrey, kWhite};

// Where a shape's outline crosses a cell shaded with a light, medium or dark shade, painting
// just one half of that cell would leave its other half to one solid colour of the mix, a
// speck that is neither shape nor shading.  So over shaded cells a shape takes the whole cell
// or none of it, by whether it covers the cell's centre; elsewhere it keeps half-block
// precision.  The same goes for a cell whose halves would be two different bright colours,
// since text mode can only show one of them bright and the other turns into a dark seam.
bool shaded_cell(const Canvas& c, int x, int y)
{
    std::uint8_t ch = cell_at(c, x, y).ch;
    return ch >= 0xB0 && ch <= 0xB2;
}

// The colour of a shape at a point of pixel space, or -1 outside it.
using ShapeFn = std::function<int(double x, double y)>;

void paint_clean(Canvas& c, int x0, int y0, int x1, int y1, const ShapeFn& f)
{
    for (int cy = std::max(y0, 0) / 2; cy < (y1 + 1) / 2 && cy < c.rows; ++cy)
        for (int cx = std::max(x0, 0); cx < x1 && cx < kColumns; ++cx) {
            int top = 2 * cy >= y0 ? f(cx + 0.5, 2 * cy + 0.5) : -1;
            int bottom = 2 * cy + 1 < y1 ? f(cx + 0.5, 2 * cy + 1.5) : -1;
            if (top < 0 && bottom < 0) continue;
            auto clash = [](int a, int b) { return a >= 8 && b >= 8 && a != b; };
            int centre = f(cx + 0.5, 2 * cy + 1.0);
            if (top >= 0 && bottom >= 0) {
                if (clash(top, bottom)) top = bottom = centre >= 0 ? centre : top;
            } else if (shaded_cell(c, cx, cy) ||
                       clash(std::max(top, bottom), pixel(c, cx, top < 0 ? 2 * cy : 2 * cy + 1))) {
                if (centre < 0) continue;
                top = bottom = std::max(top, bottom);
            }
            if (top >= 0) plot(c, cx, 2 * cy, top);
            if (bottom >= 0) plot(c, cx, 2 * cy + 1, bottom);
        }
}

// The same rule for a shaded shape: a mask for shade() from an inside test in pixel space.
MaskFn clean_mask(const Canvas& c, std::function<bool(double x, double y)> inside)
{
    return [&c, inside](int x, int y) {
        if (shaded_cell(c, x, y / 2)) return inside(x + 0.5, (y / 2) * 2 + 1.0);
        return inside(x + 0.5, y + 0.5);
    };
}

void draw_sky(Canvas& c)
{
    shade_box(
        c, 0, 0, kColumns, 200, [](int, int) { return true; },
        [](double x, double y) {
            double sun = std::exp(-std::hypot(x - 66, y - 150) / 30);
            return 0.1 + 0.72 * std::pow(y / 200, 1.3) + 0.25 * sun;
        },
        {kBlue, kMagenta, kRed, kLightRed, kYellow});
    // Long thin clouds, lit from beneath by the low sun.
    static const double kClouds[][4] = {
        {44, 94, 36, 4.0}, {-4, 58, 34, 3.5}, {40, 36, 40, 3.5}, {52, 122, 26, 2.5}, {2, 20, 24, 2.5}};
    for (const auto& k : kClouds) {
        double x0 = k[0], yc = k[1], len = k[2], th = k[3];
        paint_clean(c, static_cast<int>(x0), static_cast<int>(yc - th - 1), static_cast<int>(x0 + len),
                    static_cast<int>(yc + th + 1), [&](double x, double y) {
                        double u = (x - x0) / len;
                        if (u < 0 || u > 1) return -1;
                        double half = th * std::pow(std::sin(3.14159 * u), 0.6);
                        double d = y - yc - 1.5 * std::sin(u * 6);
                        if (std::fabs(d) > half) return -1;
                        if (d > half * 0.45) return static_cast<int>(kYellow);
                        return static_cast<int>(d > -half * 0.2 ? kLightRed : kMagenta);
                    });
    }
    paint_clean(c, 58, 142, 75, 158, [](double x, double y) {
        double d = std::hypot(x - 66, y - 150);
        return d <= 5 ? static_cast<int>(kWhite) : d <= 7 ? static_cast<int>(kYellow) : -1;
    });
    // Far hills in violet layers.
    paint_clean(c, 0, 120, kColumns, 210, [](double x, double y) {
        x = std::floor(x);
        double far = 160 + 8 * std::sin(x * 0.06 + 1) + 3 * std::sin(x * 0.2);
        double near = 178 + 6 * std::sin(x * 0.09 + 3);
        if (y >= near) return static_cast<int>(kBlue);
        if (y >= far) return static_cast<int>(kMagenta);
        return -1;
    });
    // Cypresses: tall dark flames against the hills.
    for (const auto& t : {Pt{4, 150}, Pt{9, 162}, Pt{75, 146}, Pt{60, 166}}) {
        double base = 206;
        shade(c,
              clean_mask(c,
                         [&](double x, double y) {
                             double v = (y - t.y) / (base - t.y);
                             if (v < 0 || v > 1) return false;
                             double half = 3.2 * std::sin(3.14159 * std::pow(v, 0.6)) + 0.3;
                             return std::fabs(x - t.x) < half;
                         }),
              [&](double x, double) { return 0.3 + 0.15 * (x - t.x); }, {kBlack, kGreen});
    }
}

// A fluted column from its base up to top; the flutes are light and dark stripes down the
// shaft, lit from the sun on the right.
void column(Canvas& c, double cx, double top, bool capital, bool broken)
{
    shade_box(
        c, static_cast<int>(cx - 7), static_cast<int>(top) - 10, static_cast<int>(cx + 8), kStep,
        clean_mask(c,
                   [&](double px, double py) {
                       if (py >= kStep - 6) return std::fabs(px - cx) < kShaft + 2;  // the base
                       if (broken) {
                           // A jagged break across the top of the shaft.
                           double edge = top + 3 * std::sin(px * 2.1) + 2 * (px - cx) / kShaft;
                           return py >= edge && std::fabs(px - cx) < kShaft;
                       }
                       return py >= top && std::fabs(px - cx) < kShaft + (py - top) * 0.004 * 0;
                   }),
        [&](double x, double y) {
            double u = (x - cx) / (kShaft + 2);
            double flute = std::cos((x - cx) * 2.2) > 0.55 ? -0.1 : 0;
            double base = y >= kStep - 6 ? 0.05 : 0;
            return 0.45 + 0.3 * u + flute + base - 0.1 * (y - top) / (kStep - top);
        },
        kStone);
    if (!capital) return;
    // Echinus and abacus: a cushion and a square slab on top.
    shade_box(
        c, static_cast<int>(cx - 8), static_cast<int>(top) - 8, static_cast<int>(cx + 9),
        static_cast<int>(top),
        clean_mask(c,
                   [&](double px, double py) {
                       if (py < top - 4) return std::fabs(px - cx) < 7;
                       return std::fabs(px - cx) < 6 - (py - top + 4) * 0.4;
                   }),
        [&](double x, double y) { return 0.6 + 0.25 * (x - cx) / 7 - 0.15 * (y - top + 8) / 8; }, kStone);
}

void draw_temple(Canvas& c)
{
    // The stylobate: three steps, each a little lower and wider.
    for (int k = 0; k < 3; ++k) {
        double y0 = kStep + k * 7, x0 = 2 - k * 2, x1 = 78 + k * 2;
        shade_box(
            c, static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y0 + 7),
            [](int, int) { return true; },
            [&](double x, double y) {
                return (y - y0 < 2 ? 0.7 : 0.42) + 0.15 * (x - 40) / 40 -
                       (static_cast<int>(x) % 13 == 0 ? 0.15 : 0);
            },
            kStone);
    }
    column(c, 12, kCapital, true, false);
    column(c, 26, kCapital, true, false);
    column(c, 40, kCapital, true, false);
    column(c, 54, 130, false, true);
    column(c, 68, 190, false, true);
    // The architrave over the three standing columns, and what is left of the pediment, its
    // right end broken away.
    shade_box(
        c, 2, kCapital - 20, 50, kCapital - 8,
        [](int x, int y) { return x + 0.5 < 47 - (y < kCapital - 14 ? 0 : 0); },
        [](double x, double y) {
            double band = y < kCapital - 14 ? 0.62 : 0.5;
            return band + 0.1 * (x - 24) / 24 -
                   (static_cast<int>(x) % 6 == 0 && y < kCapital - 14 ? 0.12 : 0);
        },
        kStone);
    std::vector<Pt> pediment = {{2, kCapital - 20},  {36, kCapital - 42}, {40, kCapital - 38},
                                {38, kCapital - 33}, {44, kCapital - 28}, {43, kCapital - 24},
                                {48, kCapital - 20}};
    shade(
        c, clean_mask(c, [&](double x, double y) { return in_polygon(pediment, x, y); }),
        [](double x, double y) { return 0.5 + 0.1 * (x - 24) / 24 - 0.1 * (kCapital - 20 - y) / 22; },
        kStone);
    // The tympanum recessed inside the pediment's frame.
    std::vector<Pt> tympanum = {{8, kCapital - 22},
                                {34, kCapital - 38},
                                {37, kCapital - 34},
                                {41, kCapital - 25},
                                {43, kCapital - 22}};
    shade(
        c, [&](int x, int y) { return in_polygon(tympanum, x + 0.5, y + 0.5); },
        [](double, double) { return 0.3; }, kStone);
    // Ivy up the first column and over the architrave.
    for (int y = kStep - 6; y > kCapital - 20; y -= 2) {
        double x = 12 + 3.5 * std::sin(y * 0.3);
        plot(c, static_cast<int>(x), y, kGreen);
        if (y % 6 == 0) {
            plot(c, static_cast<int>(x) + 1, y, kLightGreen);
            plot(c, static_cast<int>(x) - 1, y + 1, kGreen);
        }
    }
    for (int x = 4; x < 18; x += 3) {
        int y = kCapital - 8 + static_cast<int>(4 * std::fabs(std::sin(x * 0.7)));
        line(c, x, kCapital - 9, x, y, x % 2 ? kGreen : kLightGreen);
    }
}

void draw_foreground(Canvas& c)
{
    int h = pixel_height(c);
    shade_box(
        c, 0, kStep + 21, kColumns, h, [](int, int) { return true; },
        [](double x, double y) {
            double blade = std::sin(x * 1.9 + y * 0.3) * std::sin(y * 1.1) > 0.4 ? 0.12 : 0;
            return 0.5 - 0.3 * (y - kStep - 21) / 50 + blade;
        },
        {kBlack, kGreen, kBrown, kYellow});
    // Drums of the fallen column lying in the grass, each a short cylinder on its side.
    static const double kDrums[][3] = {{14, 250, 0}, {29, 252, 0.5}, {44, 250, 0}};
    for (const auto& d : kDrums) {
        double cx = d[0], cy = d[1];
        shade(
            c, [&](int x, int y) { return std::fabs(x + 0.5 - cx) < 6.5 && std::fabs(y + 0.5 - cy) < 7; },
            [&](double x, double y) {
                double flute = std::cos((y - cy) * 2.4) > 0.6 ? -0.1 : 0;
                return 0.5 - 0.3 * (y - cy) / 7 + flute + 0.05 * (x - cx) / 6;
            },
            kStone);
        shade(
            c, [&](int x, int y) { return in_ellipse(cx + 6.5, cy, 2.2, 7, x + 0.5, y + 0.5); },
            [&](double, double y) { return 0.75 - 0.2 * (y - cy) / 7; }, kStone);
    }
    // A capital tipped on its side.
    shade(
        c, [](int x, int y) { return x + 0.5 > 58 && x + 0.5 < 74 && y + 0.5 > 246 && y + 0.5 < 258; },
        [](double x, double y) { return 0.55 + 0.2 * (x - 66) / 8 - 0.2 * (y - 246) / 12; }, kStone);
    // Rubble.
    for (const auto& r : {Pt{6, 262}, Pt{52, 262}, Pt{56, 266}, Pt{36, 268}, Pt{70, 266}})
        fill_ellipse(c, r.x, r.y, 2.5, 1.5, kLightGrey);
}

}  // namespace

void draw_ruzl(Canvas& c)
{
    draw_sky(c);
    draw_temple(c);
    draw_foreground(c);
    text_over(c, 3, 3, "what the years left standing", kYellow);
    signature(c, 75, c.rows - 2, "pi!", kYellow, kWhite);
}

}  // namespace artgen
