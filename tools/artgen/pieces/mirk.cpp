// SPDX-License-Identifier: BSD-2-Clause
// JOV-MIRK: a murky swamp at first light: dead trees standing in the mist, weed and lily pads
// on black water, and a grey heron on one leg, quite still, watching the shallows.
#include <cmath>

#include "tools/artgen/font.h"
#include "tools/artgen/pieces.h"
#include "tools/artgen/scenery.h"
#include "tools/artgen/shade.h"
#include "tools/artgen/shapes.h"

namespace artgen {

namespace {

constexpr int kWaterTop = 136;

const Ramp kMist = {kBlack, kDarkGrey, kLightGrey};
const Ramp kMurk = {kBlack, kGreen, kDarkGrey};

void draw_sky(Canvas& c)
{
    // A low sky thick with mist, palest just above the far bank.
    shade_box(
        c, 0, 0, kColumns, kWaterTop, [](int, int) { return true; },
        [](double x, double y) {
            double band = 0.06 * std::sin(y * 0.2 + x * 0.03);
            return 0.3 + 0.45 * std::pow(y / kWaterTop, 1.5) + band;
        },
        kMist);
    // A pale disc of sun lost in it.
    shade(
        c, [](int x, int y) { return std::hypot(x + 0.5 - 62, y + 0.5 - 46) < 8; },
        [](double x, double y) { return 0.85 - 0.3 * std::hypot(x - 62, y - 46) / 8; },
        {kDarkGrey, kLightGrey, kYellow});
}

// A dead tree as a mask: a trunk splitting into bare forks, each fork thinner and shorter.
struct Limb {
    double x0, y0, x1, y1, w;
};
void grow(std::vector<Limb>& out, double x, double y, double angle, double len, double w, int depth, int seed)
{
    double x1 = x + len * std::cos(angle), y1 = y + len * std::sin(angle);
    out.push_back({x, y, x1, y1, w});
    if (depth == 0) return;
    static const double kSpread[] = {0.45, -0.5, 0.3, -0.35, 0.6, -0.25};
    double a = kSpread[(seed + depth) % 6], b = kSpread[(seed + depth + 3) % 6];
    grow(out, x1, y1, angle - std::fabs(a), len * 0.72, w * 0.65, depth - 1, seed + 1);
    grow(out, x1, y1, angle + std::fabs(b), len * 0.62, w * 0.6, depth - 1, seed + 2);
}

void dead_tree(Canvas& c, double x, double base, double height, int seed, double haze)
{
    std::vector<Limb> limbs;
    grow(limbs, x, base, -1.57 + 0.05 * (seed % 3 - 1), height * 0.45, 2.8 * height / 60, 4, seed);
    double top = base - height;
    shade_box(
        c, static_cast<int>(x - height), static_cast<int>(top - 10), static_cast<int>(x + height),
        static_cast<int>(base + 1),
        [&](int px, int py) {
            for (const Limb& l : limbs)
                if (dist_to_segment(px + 0.5, py + 0.5, l.x0, l.y0, l.x1, l.y1) < std::max(0.5, l.w))
                    return true;
            return false;
        },
        // Mist swallows the foot of every tree, and the further trees altogether.
        [&](double, double py) { return haze + 0.35 * std::max(0.0, (py - base + 30) / 30); }, kMist);
}

void draw_trees(Canvas& c)
{
    dead_tree(c, 10, kWaterTop + 2, 70, 1, 0.45);
    dead_tree(c, 36, kWaterTop, 54, 4, 0.55);
    dead_tree(c, 72, kWaterTop + 2, 80, 2, 0.3);
    dead_tree(c, 56, kWaterTop, 44, 5, 0.55);
    dead_tree(c, 24, kWaterTop + 4, 86, 3, 0.05);
    // Moss hanging in strands from the near tree's lower forks.
    for (int k = 0; k < 7; ++k) {
        double x = 18 + k * 2.2, y = 80 + (k % 3) * 4;
        for (int j = 0; j < 6 + (k % 4) * 2; ++j)
            plot(c, static_cast<int>(x + 0.3 * j * ((k % 2) ? 1 : -1) * 0.3), static_cast<int>(y + j),
                 kGreen);
    }
}

void draw_water(Canvas& c)
{
    int h = pixel_height(c);
    shade_box(
        c, 0, kWaterTop, kColumns, h, [](int, int) { return true; },
        [&](double x, double y) {
            double t = 0.34 - 0.3 * (y - kWaterTop) / (h - kWaterTop);
            if (std::sin(y * 0.9 + std::sin(x * 0.15) * 2) > 0.85) t += 0.1;  // slow ripples
            return t;
        },
        kMist);
    // Scum drifting in slicks on the surface.
    shade_box(
        c, 0, kWaterTop + 8, kColumns, h,
        [](int x, int y) { return std::sin(x * 0.13 + y * 0.05) * std::sin(y * 0.31 - x * 0.02) > 0.55; },
        [](double, double) { return 0.4; }, kMurk);
    // Reflections of the trunks, broken by the ripples.
    for (double x : {10.0, 36.0, 72.0, 56.0, 24.0})
        paint_box(c, static_cast<int>(x) - 3, kWaterTop, static_cast<int>(x) + 4, kWaterTop + 40,
                  [&](int px, int py) {
                      double wob = 0.8 * std::sin(py * 0.7 + x);
                      return std::fabs(px + 0.5 - x - wob) < 1.0 && py % 3 != 2 && py < kWaterTop + 28
                                 ? static_cast<int>(kDarkGrey)
                                 : -1;
                  });
    // Lily pads, each a disc with a notch, lit on the near edge.
    static const double kPads[][3] = {{8, 176, 4},  {16, 186, 5},   {30, 170, 3}, {66, 180, 4.5},
                                      {58, 196, 5}, {74, 194, 3.5}, {22, 204, 4}};
    for (const auto& p : kPads) {
        double px = p[0], py = p[1], r = p[2];
        shade(
            c,
            [&](int x, int y) {
                double dx = x + 0.5 - px, dy = (y + 0.5 - py) * 2.2;
                if (std::hypot(dx, dy) > r) return false;
                return !(dx > 0 && std::fabs(dy) < dx * 0.35);
            },
            [&](double x, double y) { return 0.35 + 0.2 * (y - py) / r * 2 + 0.05 * (x - px) / r; },
            {kBlack, kGreen, kLightGreen});
    }
    fill_circle(c, 17, 184, 1.4, kLightMagenta);
    plot(c, 17, 184, kWhite);
}

void draw_heron(Canvas& c)
{
    const Ramp plumage = {kBlack, kDarkGrey, kLightGrey, kWhite};
    double feet = 192;
    // Legs: one standing straight into the water, the other drawn up under the body.
    line(c, 50, 154, 50, feet, kBrown);
    line(c, 51, 154, 51, feet - 10, kBrown);
    line(c, 52, 155, 57, 164, kBrown);
    line(c, 57, 164, 53, 167, kBrown);
    // Ripple rings round the standing leg.
    for (int r = 2; r <= 6; r += 2)
        paint_box(c, 40, static_cast<int>(feet) - 2, 62, static_cast<int>(feet) + 3, [&](int x, int y) {
            double d = std::hypot(x + 0.5 - 50.5, (y + 0.5 - feet) * 3);
            return std::fabs(d - r * 1.5) < 0.6 ? static_cast<int>(kLightGrey) : -1;
        });
    // Body: a long teardrop, the folded wing darker along its back.
    std::vector<Pt> body = {{40, 146}, {45, 140}, {55, 140}, {65, 147},
                            {70, 153}, {60, 155}, {47, 155}, {41, 151}};
    static const Pt kNeck[] = {{43, 144}, {39, 136}, {43, 127}, {39, 117}};
    // A dark outline round the whole bird, so that it stands clear of the grey mist.
    Mask bird = make_mask(c);
    for (int y = 100; y < 160; ++y)
        for (int x = 20; x < 75; ++x) {
            double px = x + 0.5, py = y + 0.5;
            bool in = in_polygon(body, px, py) || in_ellipse(38.5, 113.5, 3.6, 2.6, px, py);
            for (int i = 0; i < 3 && !in; ++i)
                in = dist_to_segment(px, py, kNeck[i].x, kNeck[i].y, kNeck[i + 1].x, kNeck[i + 1].y) < 1.7;
            if (in) set(bird, x, y);
        }
    stamp(c, dilate(bird, 1), kBlack);
    shade(
        c, [&](int x, int y) { return in_polygon(body, x + 0.5, y + 0.5); },
        [&](double x, double y) {
            bool wing = y < 149 + (x - 46) * 0.2 && x > 46;
            return (wing ? 0.3 + 0.12 * (60 - x) / 14 : 0.72) - 0.2 * (y - 140) / 15;
        },
        plumage);
    // Neck: an S drawn back into the shoulders.
    for (int i = 0; i < 3; ++i)
        thick_line(c, kNeck[i].x, kNeck[i].y, kNeck[i + 1].x, kNeck[i + 1].y, 3.4, kLightGrey);
    for (int i = 0; i < 3; ++i)
        line(c, kNeck[i].x + 1, kNeck[i].y, kNeck[i + 1].x + 1, kNeck[i + 1].y, kWhite);
    // Streaks down the front of the neck.
    for (int y = 124; y < 142; y += 3) plot(c, y < 132 ? 41 : 40, y, kDarkGrey);
    // Head, dagger bill, eye and the black crest streaming back.
    fill_ellipse(c, 38.5, 113.5, 3.6, 2.6, kWhite);
    fill_polygon(c, {{35.5, 112}, {23, 114.5}, {35.5, 115.5}}, kYellow);
    line(c, 35, 114, 25, 114.5, kBrown);
    plot(c, 37, 112, kYellow);
    line(c, 38, 111, 48, 109, kBlack);
    line(c, 39, 112, 50, 111, kBlack);
    // Reflection of the heron, dim and broken.
    paint_box(c, 36, static_cast<int>(feet), 72, static_cast<int>(feet) + 26, [&](int x, int y) {
        double my = 2 * feet - y;  // the point mirrored above the water
        double wob = std::sin(y * 0.9) * 0.8;
        if (y % 2) return -1;
        if (in_polygon(body, x + 0.5 - wob, my - 38)) return static_cast<int>(kDarkGrey);
        return -1;
    });
}

// Reeds and a fallen log close in at the bottom.
void draw_foreground(Canvas& c)
{
    int h = pixel_height(c);
    shade(
        c, [&](int x, int y) { return dist_to_segment(x + 0.5, y + 0.5, -4, h - 10, 30, h - 4) < 4; },
        [&](double, double y) { return 0.3 - 0.04 * (y - h + 10); }, {kBlack, kBrown, kYellow});
    for (int x = 2; x < 30; x += 4) plot(c, x, h - 11 + x / 7, kBrown);
    static const double kReeds[][3] = {{60, 44, 2},  {62, 36, -1}, {65, 48, 1}, {68, 30, 3},
                                       {71, 42, -2}, {74, 52, 1},  {77, 34, 2}};
    for (const auto& r : kReeds) {
        line(c, r[0], h - 1, r[0] + r[2], h - r[1], kGreen);
        if (static_cast<int>(r[1]) % 4 == 0)
            fill_ellipse(c, r[0] + r[2] * 0.85 + 0.5, h - r[1] * 0.85, 1, 3, kBrown);
    }
}

}  // namespace

void draw_mirk(Canvas& c)
{
    draw_sky(c);
    draw_trees(c);
    draw_water(c);
    draw_heron(c);
    draw_foreground(c);
    text_over(c, 3, 3, "m i r k", kLightGrey);
    signature(c, 2, c.rows - 2, "jov", kLightGrey, kLightGrey);
    signature(c, 5, c.rows - 2, "!", kLightGreen, kLightGreen);
}

}  // namespace artgen
