// SPDX-License-Identifier: BSD-2-Clause
// BU-NOR5: a northern fjord on a winter night: curtains of aurora hanging over the snow-capped
// walls of the fjord, a few red houses with lit windows at the water's edge, and all of it
// again, darker, in the still water.
#include <cmath>

#include "tools/artgen/font.h"
#include "tools/artgen/pieces.h"
#include "tools/artgen/scenery.h"
#include "tools/artgen/shade.h"
#include "tools/artgen/shapes.h"

namespace artgen {

namespace {

constexpr int kWater = 196;  // the waterline

// The lower edge of each aurora curtain, as it folds back and forth across the sky.
double curtain_base(double x, int k)
{
    if (k == 0) return 104 + 18 * std::sin(x * 0.065 + 0.5) + 6 * std::sin(x * 0.21);
    return 62 + 12 * std::sin(x * 0.05 + 2.4) + 5 * std::sin(x * 0.17 + 1);
}

// Aurora brightness at a point: strongest just above a curtain's lower edge, fading upwards,
// broken into vertical rays.
double aurora(double x, double y)
{
    double best = 0;
    for (int k = 0; k < 2; ++k) {
        double h = curtain_base(x, k) - y;  // height above the lower edge
        if (h < -1.5) continue;
        double fall = h < 0 ? 1 + h / 1.5 : std::exp(-h / (k == 0 ? 26 : 18));
        double rays = 0.65 + 0.35 * std::sin(x * 1.4 + std::sin(x * 0.23) * 4);
        best = std::max(best, fall * rays * (k == 0 ? 1.0 : 0.75));
    }
    return best;
}

double left_wall(double x) { return 96 + 2.2 * x + 6 * std::sin(x * 0.5) + (x > 26 ? (x - 26) * 3 : 0); }
double right_wall(double x)
{
    double d = 80 - x;
    return 84 + 2.4 * d + 5 * std::sin(x * 0.6) + (d > 30 ? (d - 30) * 3 : 0);
}
double far_range(double x) { return 172 + 3 * std::sin(x * 0.4) - 10 * std::exp(-std::pow((x - 42) / 7, 2)); }

void draw_sky(Canvas& c)
{
    shade_box(
        c, 0, 0, kColumns, kWater, [](int, int) { return true; },
        [](double x, double y) { return 0.08 * y / kWater + 0.05 * std::exp(-std::fabs(x - 40) / 20); },
        {kBlack, kBlue});
    stars(c, 0, 80, 34, 23);
    // The aurora: green where it is strong, going through cyan to a violet fringe where it
    // thins out at the top of each curtain.
    shade_box(
        c, 0, 0, kColumns, kWater, [](int x, int y) { return aurora(x + 0.5, y + 0.5) > 0.08; },
        [](double x, double y) { return aurora(x, y); }, {kBlack, kMagenta, kCyan, kLightGreen, kWhite});
}

// A mountain wall: dark rock, snow lying on the upper slopes and ledges, lit faintly green
// from the aurora on its upper faces.
void draw_wall(Canvas& c, double (*top)(double), int x0, int x1, int lit_side)
{
    shade_box(
        c, x0, 60, x1, kWater, [&](int x, int y) { return y + 0.5 >= top(x + 0.5); },
        [&](double x, double y) {
            double depth = y - top(x);
            bool ledge = std::sin(y * 0.5 + x * 0.8 * lit_side) * std::sin(x * 0.23 + y * 0.11) > 0.55;
            double snow = depth < 6 ? 0.75 - depth * 0.05 : (ledge && y < 170 ? 0.24 : 0.12);
            return snow + 0.1 * std::sin(x * 1.1 + y * 0.3) * (depth < 6 ? 1 : 0);
        },
        {kBlack, kBlue, kLightGrey, kWhite});
}

void draw_mountains(Canvas& c)
{
    shade_box(
        c, 20, 140, 64, kWater, [](int x, int y) { return y + 0.5 >= far_range(x + 0.5); },
        [](double x, double y) { return (y - far_range(x) < 3 ? 0.55 : 0.2) + 0.05 * std::sin(x); },
        {kBlack, kBlue, kLightGrey});
    draw_wall(c, left_wall, 0, 44, 1);
    draw_wall(c, right_wall, 36, kColumns, -1);
}

void draw_village(Canvas& c)
{
    // Houses along the left shore under the wall.
    static const int kHouses[][3] = {{4, 6, 0}, {11, 5, 1}, {17, 7, 0}, {25, 5, 1}};
    for (const auto& hs : kHouses) {
        int x = hs[0], w = hs[1], top = kWater - 6 - hs[2] * 2;
        fill_rect(c, x, top, x + w, kWater, kRed);
        fill_polygon(c, {{x - 0.5, top + 0.5}, {x + w / 2.0, top - 3.5}, {x + w + 0.5, top + 0.5}},
                     kWhite);  // snow on the roof
        plot(c, x + 1, top + 2, kYellow);
        if (w > 5) plot(c, x + w - 2, top + 2, kYellow);
    }
    fill_rect(c, 0, kWater - 1, 34, kWater, kLightGrey);  // snow along the shore
    // A jetty and a small boat.
    fill_rect(c, 22, kWater, 34, kWater + 1, kBrown);
    fill_polygon(c, {{35, kWater - 1.5}, {44, kWater - 1.5}, {42, kWater + 1}, {37, kWater + 1}}, kLightGrey);
    plot(c, 39, kWater - 3, kYellow);
}

// The water mirrors the scene above it, darker, broken along ripple lines: the walls of the
// fjord come back as dark rock with a pale line of snow, the gap between them as aurora.
bool rock_at(double x, double y)
{
    return y >= left_wall(x) || y >= right_wall(x) || (x > 20 && x < 64 && y >= far_range(x));
}

void draw_water(Canvas& c)
{
    int h = pixel_height(c);
    // Seen from above the water, the reflection is squeezed: the whole sky fits into the fjord.
    auto mirror = [](double y) { return kWater - (y - kWater) * 1.45; };
    auto wob = [](double x, double y) { return x + std::sin(y * 0.7) * (y - kWater) * 0.02; };
    shade_box(
        c, 0, kWater, kColumns, h, [](int, int) { return true; },
        [&](double, double y) { return 0.3 - 0.22 * (y - kWater) / (h - kWater); }, {kBlack, kBlue});
    // Ripple strokes: on every other row the water catches what lies mirrored above it.
    paint_box(c, 0, kWater, kColumns, h, [&](int x, int y) {
        double wx = wob(x + 0.5, y), my = mirror(y + 0.5);
        if (rock_at(wx, my)) {
            double edge = std::min({my - left_wall(wx), my - right_wall(wx)});
            if (y % 2 == 0 && edge > -1 && edge < 4) return static_cast<int>(kDarkGrey);
            return static_cast<int>(kBlack);
        }
        if (y % 2) return -1;
        double a = aurora(wx, my);
        if (a > 0.8) return static_cast<int>(kLightGreen);
        if (a > 0.55) return static_cast<int>(kGreen);
        if (a > 0.4) return static_cast<int>(kCyan);
        return -1;
    });
    // The lit windows and the boat's lamp, drawn out into short streaks.
    for (double x : {5.0, 9.0, 12.0, 18.0, 22.0, 26.0, 39.0})
        for (int y = kWater + 2; y < kWater + 14; y += 2)
            plot(c, static_cast<int>(x + std::sin(y) * 0.6), y, kBrown);
    fill_rect(c, 0, kWater, 30, kWater + 3, kRed);  // the houses' own reflection
}

}  // namespace

void draw_nor(Canvas& c)
{
    draw_sky(c);
    draw_mountains(c);
    draw_water(c);
    draw_village(c);
    text_over(c, 3, 2, "nordlys over the fjord", kLightGreen);
    signature(c, 74, c.rows - 2, "-bu-", kLightGreen, kWhite);
}

}  // namespace artgen
