// SPDX-License-Identifier: BSD-2-Clause
// WU-FENK: a fennec fox sitting on a dune crest at dusk, huge ears up, tail curled round its
// paws, under a thin crescent moon.
#include <cmath>

#include "tools/artgen/font.h"
#include "tools/artgen/pieces.h"
#include "tools/artgen/scenery.h"
#include "tools/artgen/shade.h"
#include "tools/artgen/shapes.h"

namespace artgen {

namespace {

constexpr double kCx = 40;  // the fox sits on the centre line

double far_dunes(double x) { return 178 + 6 * std::sin(x * 0.05 + 1) + 4 * std::sin(x * 0.13 + 2); }
double near_dune(double x) { return 236 + 0.004 * (x - 40) * (x - 40) + 3 * std::sin(x * 0.09); }

void draw_sky(Canvas& c)
{
    const Ramp dusk = {kBlack, kBlue, kMagenta, kRed, kBrown};
    shade_box(
        c, 0, 0, kColumns, 200, [](int, int) { return true; },
        [](double, double y) { return std::pow(y / 196.0, 1.7); }, dusk);
    stars(c, 0, 50, 24, 8);
    // A thin crescent: a lit disc with a darker disc laid over most of it.
    paint_box(c, 52, 14, 76, 50, [](int x, int y) {
        double d1 = std::hypot(x + 0.5 - 64, y + 0.5 - 30), d2 = std::hypot(x + 0.5 - 60, y + 0.5 - 27);
        if (d1 <= 10 && d2 > 9.5) return static_cast<int>(d2 > 11.5 ? kWhite : kYellow);
        return -1;
    });
}

void draw_dunes(Canvas& c)
{
    int h = pixel_height(c);
    const Ramp far = {kBlack, kRed, kBrown};
    shade_box(
        c, 0, 150, kColumns, h, [](int x, int y) { return y + 0.5 >= far_dunes(x + 0.5); },
        [](double x, double y) {
            // A glow along the crests where the last light catches them, fading down
            // the face into shadow.
            double depth = y - far_dunes(x);
            return 0.75 - 0.35 * std::min(1.0, depth / 30) - (depth < 2.5 ? -0.1 : 0);
        },
        far);
    // The near dune: lit from the moon on its left flank, with wind ripples across it.
    const Ramp sand = {kBlack, kBrown, kYellow};
    shade_box(
        c, 0, 200, kColumns, h, [](int x, int y) { return y + 0.5 >= near_dune(x + 0.5); },
        [](double x, double y) {
            double depth = y - near_dune(x);
            double ripple = std::sin((y + 6 * std::sin(x * 0.11)) * 0.55) > 0.75 ? -0.14 : 0;
            return 0.72 - 0.012 * depth - 0.004 * (x - 20) + ripple;
        },
        sand);
}

void draw_fox(Canvas& c)
{
    const Ramp coat = {kBlack, kBrown, kYellow};
    const Ramp pale = {kBrown, kYellow, kWhite};
    // Body: broad haunches under a narrower chest.
    auto in_body = [](double x, double y) {
        return in_ellipse(kCx, 212, 19, 21, x, y) || in_ellipse(kCx, 188, 12, 20, x, y);
    };
    shade(
        c, [&](int x, int y) { return in_body(x + 0.5, y + 0.5) && y < 233; },
        [](double x, double y) {
            double haunch = sphere_light((x - kCx) / 19, (y - 212) / 21);
            double chest = sphere_light((x - kCx) / 12, (y - 188) / 20);
            return 0.1 + 0.85 * (y < 196 ? chest : std::max(chest, haunch));
        },
        coat);
    shade(
        c, [](int x, int y) { return in_ellipse(kCx, 186, 7, 14, x + 0.5, y + 0.5); },
        [](double x, double y) { return 0.45 + 0.5 * sphere_light((x - kCx) / 7, (y - 186) / 14); }, pale);
    // Front legs and paws.
    for (double lx : {kCx - 5.5, kCx + 5.5}) {
        shade_box(
            c, static_cast<int>(lx) - 4, 198, static_cast<int>(lx) + 4, 234,
            [&](int x, int y) { return std::fabs(x + 0.5 - lx) < 2.6 && y < 232; },
            [&](double x, double) { return 0.6 - 0.1 * (x - lx) - (lx > kCx ? 0.15 : 0); }, coat);
        fill_ellipse(c, lx, 231.5, 3.5, 2, kYellow);
        plot(c, static_cast<int>(lx) - 1, 232, kBrown);
        plot(c, static_cast<int>(lx) + 1, 232, kBrown);
    }
    // A bushy tail curling from the right haunch round in front of the paws, black at the tip.
    static const Pt kTail[] = {{57, 212}, {62, 224}, {54, 234}, {40, 237}, {26, 235}};
    auto tail_d = [](double x, double y) {
        double best = 1e9, along = 0;
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k <= 10; ++k) {
                double t = (i + k / 10.0) / 4;
                double px = kTail[i].x + (kTail[i + 1].x - kTail[i].x) * k / 10;
                double py = kTail[i].y + (kTail[i + 1].y - kTail[i].y) * k / 10;
                double d = std::hypot(x - px, y - py) - (6.5 - 3 * t);
                if (d < best) {
                    best = d;
                    along = t;
                }
            }
        return std::pair<double, double>(best, along);
    };
    shade_box(
        c, 10, 200, 75, 250, [&](int x, int y) { return tail_d(x + 0.5, y + 0.5).first < 0; },
        [&](double x, double y) {
            auto [d, t] = tail_d(x, y);
            if (t > 0.85) return 0.0;
            return 0.35 + 0.5 * std::min(1.0, -d / 4) - 0.1 * (y - 214) / 24;
        },
        coat);
    // Ears: great broad triangles leaning out, pale pink inside with a dark rim.
    for (int side : {-1, 1}) {
        std::vector<Pt> outer = {{kCx + side * 3, 142}, {kCx + side * 27, 98}, {kCx + side * 16, 154}};
        std::vector<Pt> inner = {{kCx + side * 6, 142}, {kCx + side * 25, 104}, {kCx + side * 15, 149}};
        shade(
            c, [&](int x, int y) { return in_polygon(outer, x + 0.5, y + 0.5); },
            [&](double, double) { return side < 0 ? 0.75 : 0.45; }, coat);
        const Ramp ear = {kRed, kLightRed, kWhite};
        shade(
            c, [&](int x, int y) { return in_polygon(inner, x + 0.5, y + 0.5); },
            [&](double x, double) { return 0.15 + 0.45 * std::fabs(x - kCx) / 25 + (side < 0 ? 0.2 : 0); },
            ear);
    }
    // Head: a broad skull tapering to a pointed muzzle.
    std::vector<Pt> head = {{kCx - 16, 150}, {kCx - 12, 141}, {kCx - 5, 137},  {kCx + 5, 137},
                            {kCx + 12, 141}, {kCx + 16, 150}, {kCx + 12, 158}, {kCx + 4, 170},
                            {kCx - 4, 170},  {kCx - 12, 158}};
    shade(
        c, [&](int x, int y) { return in_polygon(head, x + 0.5, y + 0.5); },
        [](double x, double y) { return 0.15 + 0.8 * sphere_light((x - kCx) / 17, (y - 152) / 20); }, coat);
    // Pale cheeks and muzzle, and the dark streak each eye has running down towards the mouth.
    std::vector<Pt> muzzle = {{kCx - 11, 155}, {kCx - 4, 157}, {kCx, 160},    {kCx + 4, 157},
                              {kCx + 11, 155}, {kCx + 4, 169}, {kCx - 4, 169}};
    shade(
        c, [&](int x, int y) { return in_polygon(muzzle, x + 0.5, y + 0.5); },
        [](double x, double y) { return 0.8 - 0.25 * (y - 156) / 12 - 0.25 * (x - kCx) / 11; }, pale);
    for (int side : {-1, 1}) {
        double ex = kCx + side * 6.5;
        fill_ellipse(c, ex, 150, 2.8, 2.3, kBlack);
        plot(c, static_cast<int>(ex) - 1, 149, kWhite);
        line(c, ex + side * 1.0, 152.5, ex + side * 3.0, 158, kBrown);
    }
    fill_ellipse(c, kCx, 167, 2.4, 1.7, kBlack);
    plot(c, static_cast<int>(kCx) - 1, 166, kDarkGrey);
    for (int side : {-1, 1})
        for (int k = 0; k < 2; ++k)
            line(c, kCx + side * 5, 164 + k * 2, kCx + side * 15, 162 + k * 5, kLightGrey);
}

}  // namespace

void draw_fenk(Canvas& c)
{
    draw_sky(c);
    draw_dunes(c);
    draw_fox(c);
    text_over(c, 3, c.rows - 3, "fenk", kYellow);
    text_over(c, 3, c.rows - 2, "the little desert listener", kBrown);
    signature(c, 75, c.rows - 2, "wu!", kYellow, kWhite);
}

}  // namespace artgen
