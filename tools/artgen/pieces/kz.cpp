// SPDX-License-Identifier: BSD-2-Clause
// OB-KZ: the letters KZ in polished chrome, bevelled and glinting, standing on a glowing
// grid that runs to the horizon, with their reflection laid in the floor.
#include <cmath>

#include "tools/artgen/font.h"
#include "tools/artgen/pieces.h"
#include "tools/artgen/scenery.h"
#include "tools/artgen/shade.h"
#include "tools/artgen/shapes.h"

namespace artgen {

namespace {

constexpr int kHorizon = 124;
constexpr int kLetterTop = 70, kLetterH = 70;  // 7 font rows of 10 pixels
constexpr int kFloor = kLetterTop + kLetterH;  // the letters stand here

void draw_sky(Canvas& c)
{
    const Ramp dusk = {kBlack, kBlue, kMagenta, kLightMagenta};
    shade_box(
        c, 0, 0, kColumns, kHorizon, [](int, int) { return true; },
        [](double x, double y) {
            double glow = std::exp(-std::fabs(x - 40) / 40);
            return std::pow(y / kHorizon, 2.2) * (0.7 + 0.3 * glow);
        },
        dusk);
    stars(c, 0, 40, 35, 13);
    // A big low sun behind the letters, cut by bands that widen towards the horizon.
    const double sx = 40, sy = kHorizon - 4, sr = 34;
    shade_box(
        c, 0, static_cast<int>(sy - sr), kColumns, kHorizon,
        [&](int x, int y) {
            double v = (y + 0.5 - (sy - sr)) / sr;  // 0 at the top of the sun
            if (std::hypot(x + 0.5 - sx, y + 0.5 - sy) > sr) return false;
            int band = y % 8;
            return !(v > 0.45 && band < static_cast<int>((v - 0.45) * 9));
        },
        [&](double, double y) { return 1.0 - (y - (sy - sr)) / sr * 0.8; }, {kRed, kLightRed, kYellow});
    fill_rect(c, 0, kHorizon - 1, kColumns, kHorizon, kLightMagenta);
}

// A floor of glowing lines: rails converging on the centre of the horizon and cross lines
// closing up with distance.
void draw_grid(Canvas& c)
{
    int h = pixel_height(c);
    const Ramp floor_ = {kBlack, kBlue};
    shade_box(
        c, 0, kHorizon, kColumns, h, [](int, int) { return true; },
        [](double, double y) { return 0.6 * std::exp(-(y - kHorizon) / 20); }, floor_);
    // Cross lines at even steps of distance, stopping where they would crowd together.
    for (int k = 1; k < 200; ++k) {
        double y = kHorizon + 480.0 / (k * 4.0);
        double next = kHorizon + 480.0 / ((k + 1) * 4.0);
        if (y - next < 2.5) break;
        fill_rect(c, 0, static_cast<int>(y), kColumns, static_cast<int>(y) + 1,
                  y - kHorizon < 20 ? kMagenta : kLightMagenta);
    }
    // Rails from the vanishing point, fanning out evenly along the bottom edge.
    for (int j = -12; j <= 12; ++j) {
        double xb = 40 + j * 9.0;
        double y0 = kHorizon + 2 + std::abs(j) * 0.4;
        double t0 = (y0 - kHorizon) / (h - kHorizon);
        line(c, 40 + (xb - 40) * t0, y0, xb, h - 1, std::abs(j) < 2 ? kLightMagenta : kMagenta);
    }
}

Mask letters(const Canvas& c)
{
    Mask m = make_mask(c);
    int w = text_mask_width("KZ", 7, 6);
    text_mask(m, "KZ", (kColumns - w) / 2, kLetterTop, 7, 10, 6, 1.0);
    return m;
}

// The chrome: the upper half mirrors a sky running down to white at the horizon line, the
// lower half mirrors dark ground brightening towards the foot; edges facing the light get a
// bright bevel and those facing away a dark one.
double chrome_tone(const Mask& m, double x, double y, bool& ground)
{
    int px = static_cast<int>(x), py = static_cast<int>(y);
    double v = (y - kLetterTop) / kLetterH;
    ground = v >= 0.52;
    bool lit_edge = !at(m, px - 2, py - 2) || !at(m, px - 1, py - 3);
    bool dark_edge = !at(m, px + 2, py + 2) || !at(m, px + 1, py + 3);
    if (lit_edge && !dark_edge) {
        ground = false;
        return 1.0;
    }
    if (dark_edge && !lit_edge) {
        ground = true;
        return 0.05;
    }
    if (!ground) return 0.15 + 0.85 * v / 0.52;
    return 0.05 + 0.75 * (v - 0.52) / 0.48;
}

void draw_letters(Canvas& c)
{
    Mask m = letters(c);
    // Reflection in the floor: the letters flipped below their foot, in dim tones fading out.
    Mask flipped = make_mask(c);
    for (int y = kLetterTop; y < kFloor; ++y)
        for (int x = 0; x < kColumns; ++x)
            if (at(m, x, y)) set(flipped, x, 2 * kFloor - y + 1);
    shade(
        c, [&](int x, int y) { return at(flipped, x, y); },
        [](double, double y) { return 0.7 - (y - kFloor) / 60.0; }, {kBlack, kBlue, kMagenta});
    stamp(c, shifted(dilate(m, 2), 2, 1), kBlack);
    stamp(c, dilate(m, 1), kDarkGrey);
    const Ramp sky = {kBlue, kCyan, kLightCyan, kWhite};
    const Ramp ground = {kBlack, kBrown, kYellow, kWhite};
    shade(
        c,
        [&](int x, int y) {
            bool g;
            return at(m, x, y) && chrome_tone(m, x + 0.5, y + 0.5, g) >= 0 && !g;
        },
        [&](double x, double y) {
            bool g;
            return chrome_tone(m, x, y, g);
        },
        sky);
    shade(
        c,
        [&](int x, int y) {
            bool g;
            return at(m, x, y) && chrome_tone(m, x + 0.5, y + 0.5, g) >= 0 && g;
        },
        [&](double x, double y) {
            bool g;
            return chrome_tone(m, x, y, g);
        },
        ground);
    // Glints: four-pointed sparkles where the bevels catch the light.
    static const int kGlints[][2] = {{17, 73}, {49, 72}, {70, 115}, {12, 126}};
    for (const auto& g : kGlints) {
        int x = g[0], y = g[1];
        for (int k = -3; k <= 3; ++k) {
            plot(c, x + k, y, std::abs(k) < 2 ? kWhite : kLightCyan);
            plot(c, x, y + k, std::abs(k) < 2 ? kWhite : kLightCyan);
        }
    }
}

}  // namespace

void draw_kz(Canvas& c)
{
    draw_sky(c);
    draw_grid(c);
    draw_letters(c);
    text_over(c, 28, 6, "s o d i u m   v a p o r", kLightMagenta);
    text_over(c, 50, c.rows - 4, "chrome for the scene", kLightCyan);
    signature(c, 74, c.rows - 2, "-ob-", kWhite, kLightMagenta);
}

}  // namespace artgen
