// SPDX-License-Identifier: BSD-2-Clause
// ZE-WN: a lone tree on a bare hill, bent all one way by years of wind, its crown streaming
// out to the right under a torn evening sky, leaves and grass flying with it.
#include <cmath>

#include "tools/artgen/font.h"
#include "tools/artgen/pieces.h"
#include "tools/artgen/scenery.h"
#include "tools/artgen/shade.h"
#include "tools/artgen/shapes.h"

namespace artgen {

namespace {

constexpr double kBaseX = 26, kBaseY = 168;  // where the trunk leaves the ground

double hill(double x) { return 160 + 0.012 * (x - 24) * (x - 24) + 2 * std::sin(x * 0.2); }

void draw_sky(Canvas& c)
{
    // Heavy at the top, a band of low light along the horizon.
    const Ramp sky = {kBlack, kBlue, kMagenta, kLightRed, kYellow};
    shade_box(
        c, 0, 0, kColumns, 200, [](int, int) { return true; },
        [](double x, double y) {
            double t = 0.12 + 0.55 * std::pow(y / 190, 2.2);
            // Torn streaks of cloud driven across by the wind, paler on their undersides.
            double streak =
                std::sin(y * 0.45 + 3 * std::sin(x * 0.04 + y * 0.02)) * std::sin(x * 0.05 - y * 0.01);
            if (streak > 0.45) t += 0.12;
            if (streak < -0.6) t -= 0.08;
            return t;
        },
        sky);
}

// Points along the trunk: it rises from the base and bows away from the wind.
Pt trunk_at(double t) { return {kBaseX + 22 * t * t + 3 * t, kBaseY - 82 * t + 10 * t * t}; }

void draw_tree(Canvas& c)
{
    const Ramp bark = {kBlack, kBrown, kYellow};
    // The trunk, thick at the foot and thinning, lit on its windward side.
    auto trunk_d = [](double x, double y, double& along) {
        double best = 1e9;
        for (int i = 0; i <= 40; ++i) {
            double t = i / 40.0;
            Pt p = trunk_at(t);
            double d = std::hypot(x - p.x, y - p.y) - (4.5 - 3.2 * t);
            if (d < best) {
                best = d;
                along = t;
            }
        }
        return best;
    };
    shade_box(
        c, 10, 60, 60, 176,
        [&](int x, int y) {
            double a = 0;
            return trunk_d(x + 0.5, y + 0.5, a) < 0;
        },
        [&](double x, double y) {
            double a = 0;
            trunk_d(x, y, a);
            Pt p = trunk_at(a);
            return 0.35 + 0.25 * (p.x - x) / 4 + 0.1 * std::sin(y * 1.5);
        },
        bark);
    // Branches streaming downwind from the trunk.
    struct Branch {
        double t, len, rise, width;
    };
    static const Branch kBranches[] = {{0.45, 22, -6, 2.2}, {0.6, 26, -2, 2.0},  {0.75, 24, -10, 1.8},
                                       {0.85, 22, 2, 1.6},  {0.95, 20, -4, 1.4}, {0.55, 14, 6, 1.5}};
    for (const Branch& b : kBranches) {
        Pt p = trunk_at(b.t);
        thick_line(c, p.x, p.y, p.x + b.len * 0.55, p.y + b.rise * 0.6 - 3, b.width * 1.6, kBrown);
        thick_line(c, p.x + b.len * 0.55, p.y + b.rise * 0.6 - 3, p.x + b.len, p.y + b.rise, b.width, kBrown);
    }
    // The crown: clumps of leaves drawn out into long shapes by the wind, each lit from above
    // on the windward side.
    struct Clump {
        double x, y, rx, ry;
    };
    // clang-format off
    static const Clump kClumps[] = {{46, 96, 15, 6},  {62, 94, 16, 5},  {74, 102, 9, 4},  {54, 82, 15, 6},
                                    {70, 82, 12, 5},  {42, 86, 8, 6},   {52, 108, 12, 4}, {77, 90, 6, 3},
                                    {64, 108, 11, 4}, {48, 72, 9, 5},   {63, 70, 11, 4},  {76, 76, 6, 3}};
    // clang-format on
    const Ramp leaves = {kBlack, kGreen, kLightGreen};
    for (const Clump& k : kClumps) {
        shade(
            c,
            [&](int x, int y) {
                double dx = (x + 0.5 - k.x) / k.rx, dy = (y + 0.5 - k.y) / k.ry;
                // Ragged trailing edge: the downwind side frays into tongues.
                double ragged = dx > 0.2 ? 0.25 * std::sin((y + 0.5) * 1.7 + k.x) : 0;
                return dx * dx + dy * dy < 1 + ragged;
            },
            [&](double x, double y) {
                double l = sphere_light((x - k.x) / k.rx, (y - k.y) / k.ry, -0.6, -0.55);
                double tuft = std::sin(x * 1.3 + y * 0.9) * std::sin(y * 1.1 - x * 0.3) > 0.35 ? 0.1 : 0;
                return 0.1 + 0.62 * l + tuft;
            },
            leaves);
    }
    // Leaves torn loose, blowing away in a long curve.
    for (int i = 0; i < 16; ++i) {
        double t = i / 16.0;
        double x = 56 + t * 26 + 3 * std::sin(i * 2.1);
        double y = 96 - 30 * t + 6 * std::sin(t * 7 + i);
        plot(c, static_cast<int>(x), static_cast<int>(y), i % 3 == 0 ? kYellow : kLightGreen);
        if (i % 2) plot(c, static_cast<int>(x) + 1, static_cast<int>(y), kGreen);
    }
}

void draw_hill(Canvas& c)
{
    int h = pixel_height(c);
    shade_box(
        c, 0, 120, kColumns, h, [](int x, int y) { return y + 0.5 >= hill(x + 0.5); },
        [](double x, double y) {
            double top = hill(x);
            double lit = 0.55 - 0.3 * (y - top) / 50 - 0.004 * (x - 24);
            return lit;
        },
        {kBlack, kGreen, kLightGreen});
    // Grass combed flat by the wind: short strokes leaning hard to the right.
    paint_box(c, 0, 150, kColumns, h, [](int x, int y) {
        double top = hill(x + 0.5);
        if (y + 0.5 < top - 4 || y + 0.5 > top + 40) return -1;
        double u = (x + (y - top) * 1.8) * 0.5;
        if (std::sin(u * 2.1 + y * 0.7) > 0.93) return static_cast<int>(y < top + 4 ? kLightGreen : kGreen);
        if (y + 0.5 < top && std::sin(x * 1.7) > 0.5 && y + 0.5 > top - 2) return static_cast<int>(kGreen);
        return -1;
    });
    // A few stones half buried near the foot of the tree.
    fill_ellipse(c, 14, 172, 3, 1.5, kDarkGrey);
    fill_ellipse(c, 13.5, 171.5, 2, 0.8, kLightGrey);
    fill_ellipse(c, 38, 176, 2, 1, kDarkGrey);
}

// Thin lines of wind drawn across the sky, brightening where they pass over the light.
void draw_wind(Canvas& c)
{
    static const double kGusts[][3] = {{2, 30, 34}, {38, 22, 30}, {8, 56, 26}, {52, 48, 26}, {0, 128, 22}};
    for (const auto& g : kGusts)
        for (int i = 0; i < static_cast<int>(g[2]); ++i) {
            double x = g[0] + i, y = g[1] + 2 * std::sin(i * 0.2 + g[1]);
            plot(c, static_cast<int>(x), static_cast<int>(y),
                 i > g[2] * 0.4 && i < g[2] * 0.8 ? kLightGrey : kDarkGrey);
        }
}

}  // namespace

void draw_wn(Canvas& c)
{
    draw_sky(c);
    draw_wind(c);
    draw_hill(c);
    draw_tree(c);
    text_over(c, 3, 3, "w i n d", kLightGrey);
    signature(c, 75, c.rows - 2, "ze!", kLightGreen, kYellow);
}

}  // namespace artgen
