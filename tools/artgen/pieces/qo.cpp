// SPDX-License-Identifier: BSD-2-Clause
// FA-QO: a diver in an old brass helmet and canvas suit standing on the sea floor with a
// lantern, his air hose rising out of sight, a striped fish come to look and a shoal
// turning overhead, shafts of daylight slanting down from the surface.
#include <cmath>

#include "tools/artgen/font.h"
#include "tools/artgen/pieces.h"
#include "tools/artgen/scenery.h"
#include "tools/artgen/shade.h"
#include "tools/artgen/shapes.h"

namespace artgen {

namespace {

constexpr int kFloor = 166;                      // the sea bed, roughly
constexpr double kHx = 30, kHy = 102, kHr = 10;  // the helmet

const Ramp kBrass = {kBlack, kBrown, kYellow, kWhite};
const Ramp kCanvas = {kBlack, kDarkGrey, kLightGrey, kWhite};

double bed(double x) { return kFloor + 3 * std::sin(x * 0.11) + 2 * std::sin(x * 0.37 + 1); }

void draw_water(Canvas& c)
{
    int h = pixel_height(c);
    shade(
        c, [](int, int) { return true; },
        [&](double x, double y) {
            double t = 0.62 - 0.55 * y / h;
            // Shafts of light from the surface, slanting down to the right and fading.
            double u = x - y * 0.35;
            double shaft = std::sin(u * 0.22) * std::sin(u * 0.07 + 1);
            if (shaft > 0.35) t += 0.12 * (1 - y / h);
            return t;
        },
        {kBlack, kBlue, kCyan, kLightCyan});
}

void draw_bed(Canvas& c)
{
    int h = pixel_height(c);
    shade_box(
        c, 0, 150, kColumns, h, [](int x, int y) { return y + 0.5 >= bed(x + 0.5); },
        [](double x, double y) {
            double ripple = std::sin((y - bed(x)) * 1.4 + x * 0.3) > 0.7 ? -0.12 : 0;
            return 0.55 - 0.35 * (y - bed(x)) / 20 + ripple;
        },
        {kBlack, kBrown, kYellow});
    // Rocks.
    for (const auto& r : {Pt{8, 166}, Pt{70, 164}, Pt{56, 170}}) {
        double rx = r.x == 70 ? 8 : 5, ry = r.x == 70 ? 6 : 4;
        shade(
            c,
            [&](int x, int y) { return in_ellipse(r.x, r.y, rx, ry, x + 0.5, y + 0.5) && y + 0.5 < r.y + 2; },
            [&](double x, double y) { return 0.2 + 0.6 * sphere_light((x - r.x) / rx, (y - r.y) / ry); },
            {kBlack, kDarkGrey, kLightGrey});
    }
    // Weed swaying up from the bed.
    static const double kWeed[][3] = {{3, 40, 0},  {6, 30, 1},  {12, 22, 2}, {64, 44, 3},
                                      {67, 34, 4}, {76, 50, 5}, {49, 18, 6}};
    for (const auto& w : kWeed) {
        double x0 = w[0], len = w[1];
        for (int k = 0; k < static_cast<int>(len); ++k) {
            double y = bed(x0) - k;
            double x = x0 + 2.2 * std::sin(k * 0.18 + w[2]) * k / len * 2;
            int col = k % 7 < 4 ? kGreen : kLightGreen;
            plot(c, static_cast<int>(x), static_cast<int>(y), col);
            if (k % 6 == 3) plot(c, static_cast<int>(x) + (k % 12 < 6 ? 1 : -1), static_cast<int>(y), kGreen);
        }
    }
    // A spiral shell and a starfish.
    fill_circle(c, 44, 170, 2.5, kLightRed);
    plot(c, 44, 170, kRed);
    plot(c, 45, 169, kWhite);
    for (int k = 0; k < 5; ++k) {
        double a = k * 2 * 3.14159 / 5 - 1.57;
        line(c, 24, 176, 24 + 3.5 * std::cos(a), 176 + 3 * std::sin(a), kLightRed);
    }
}

void draw_diver(Canvas& c)
{
    // The air hose, from the back of the helmet up out of the picture.
    for (int y = 0; y < static_cast<int>(kHy); ++y) {
        double t = y / kHy;
        double x = 8 + 14 * t * t + 3 * std::sin(t * 5);
        fill_rect(c, static_cast<int>(x), y, static_cast<int>(x) + 2, y + 1, kDarkGrey);
        plot(c, static_cast<int>(x), y, kLightGrey);
    }
    // Legs and weighted boots.
    for (double lx : {25.0, 35.0}) {
        shade_box(
            c, static_cast<int>(lx) - 5, 138, static_cast<int>(lx) + 5, 160,
            [&](int x, int) { return std::fabs(x + 0.5 - lx) < 4.2; },
            [&](double x, double) { return 0.6 - 0.08 * (x - lx + 4); }, kCanvas);
        shade_box(
            c, static_cast<int>(lx) - 6, 158, static_cast<int>(lx) + 8, 168,
            [&](int x, int y) { return x + 0.5 > lx - 5 && x + 0.5 < lx + 7 && y >= 158 && y < 166; },
            [&](double, double y) { return 0.45 - (y - 158) / 16; }, kCanvas);
    }
    // The body of the suit, bulky and creased, with a belt.
    shade(
        c, [](int x, int y) { return in_ellipse(30, 128, 12, 15, x + 0.5, y + 0.5) && y > 112; },
        [](double x, double y) {
            double crease = std::sin(y * 0.9 + x * 0.2) > 0.8 ? -0.1 : 0;
            return 0.15 + 0.65 * sphere_light((x - 30) / 12, (y - 128) / 15) + crease;
        },
        kCanvas);
    fill_rect(c, 19, 136, 42, 139, kBrown);
    fill_rect(c, 29, 136, 32, 139, kYellow);
    // Arms: one hanging, one held out with the lantern.
    shade_box(
        c, 14, 114, 24, 144,
        [](int x, int y) { return dist_to_segment(x + 0.5, y + 0.5, 20, 118, 17, 138) < 3.6; },
        [](double x, double) { return 0.45 - 0.05 * (x - 17); }, kCanvas);
    shade_box(
        c, 34, 112, 56, 130,
        [](int x, int y) { return dist_to_segment(x + 0.5, y + 0.5, 38, 118, 50, 124) < 3.4; },
        [](double, double y) { return 0.62 - 0.05 * (y - 118); }, kCanvas);
    fill_circle(c, 17, 140, 3, kDarkGrey);
    fill_circle(c, 51.5, 124, 2.8, kDarkGrey);
    // The lantern: a cage of brass round a glowing light, and its glow in the water.
    shade(
        c, [](int x, int y) { return std::hypot(x + 0.5 - 55, y + 0.5 - 130) < 13; },
        [](double x, double y) { return 0.9 * std::pow(1 - std::hypot(x - 55, y - 130) / 13, 1.6); },
        {kBlue, kCyan, kLightCyan});
    fill_rect(c, 52, 126, 59, 136, kYellow);
    fill_rect(c, 53, 127, 58, 135, kWhite);
    for (int x = 52; x < 59; x += 3) fill_rect(c, x, 126, x + 1, 136, kBrown);
    fill_rect(c, 51, 124, 60, 126, kBrown);
    line(c, 55, 124, 52, 122, kBrown);
    // The breastplate and helmet, riveted brass, with round ports.
    shade(
        c, [](int x, int y) { return in_ellipse(30, 114, 14, 5.5, x + 0.5, y + 0.5); },
        [](double x, double y) { return 0.2 + 0.75 * sphere_light((x - 30) / 14, (y - 114) / 5.5); }, kBrass);
    shade(
        c, [](int x, int y) { return std::hypot(x + 0.5 - kHx, y + 0.5 - kHy) <= kHr; },
        [](double x, double y) { return 0.15 + 0.85 * sphere_light((x - kHx) / kHr, (y - kHy) / kHr); },
        kBrass);
    for (int k = 0; k < 8; ++k) {
        double a = k * 3.14159 / 7;
        plot(c, static_cast<int>(30 + 12.5 * std::cos(a + 3.14159)),
             static_cast<int>(115 - 4.5 * std::sin(a)), kBrown);
    }
    // Front port: a thick ring round dark glass with a glint; a smaller side port.
    fill_circle(c, kHx + 4, kHy + 1, 5.2, kBrown);
    fill_circle(c, kHx + 4, kHy + 1, 3.8, kBlack);
    paint_box(c, 30, 96, 40, 107, [](int x, int y) {
        return std::hypot(x + 0.5 - kHx - 4, y + 0.5 - kHy - 1) < 3.8 && (x + y) % 5 == 0
                   ? static_cast<int>(kCyan)
                   : -1;
    });
    plot(c, static_cast<int>(kHx) + 2, static_cast<int>(kHy) - 1, kWhite);
    fill_circle(c, kHx - 5, kHy - 1, 2.6, kBrown);
    fill_circle(c, kHx - 5, kHy - 1, 1.6, kBlack);
    fill_rect(c, static_cast<int>(kHx) - 2, static_cast<int>(kHy - kHr) - 2, static_cast<int>(kHx) + 2,
              static_cast<int>(kHy - kHr) + 1, kBrown);
    // Bubbles from the exhaust valve, rising and spreading.
    static const double kBubbles[][3] = {{26, 88, 1.3}, {28, 80, 1.0}, {25, 72, 1.6},
                                         {29, 62, 1.1}, {27, 52, 1.8}, {31, 40, 1.2},
                                         {28, 28, 2.0}, {33, 16, 1.4}, {30, 6, 1.0}};
    for (const auto& b : kBubbles) {
        fill_circle(c, b[0], b[1], b[2] + 0.4, kLightCyan);
        if (b[2] > 1.2) plot(c, static_cast<int>(b[0]), static_cast<int>(b[1]), kCyan);
    }
}

void fish(Canvas& c, double x, double y, double len, int facing, const Ramp& ramp, bool stripes)
{
    double rx = len / 2, ry = len / 4.2;
    shade(
        c,
        [&](int px, int py) {
            double dx = (px + 0.5 - x) * facing, dy = py + 0.5 - y;
            if (std::hypot(dx / rx, dy / ry) < 1) return true;
            // Forked tail behind the body.
            double t = -dx - rx * 0.8;
            return t > 0 && t < len * 0.35 && std::fabs(dy) < t * 0.9 && std::fabs(dy) > t * 0.25 - 0.5;
        },
        [&](double px, double py) {
            double dx = (px - x) * facing;
            double band = stripes && std::sin(dx * 1.1) > 0.55 ? -0.35 : 0;
            return 0.2 + 0.7 * sphere_light(dx / rx, (py - y) / ry, -0.3, -0.8) + band;
        },
        ramp);
    plot(c, static_cast<int>(x + facing * rx * 0.55), static_cast<int>(y - ry * 0.25), kBlack);
}

void draw_fish(Canvas& c)
{
    fish(c, 66, 106, 18, -1, {kBlack, kRed, kLightRed, kYellow}, true);
    // The shoal: a sweep of small silver fish all turning together.
    for (int i = 0; i < 11; ++i) {
        double t = i / 10.0;
        double x = 42 + 34 * t, y = 36 + 20 * std::sin(t * 3.0) + (i % 2) * 7;
        fish(c, x, y, 7 + (i % 3), -1, {kBlue, kLightGrey, kWhite}, false);
    }
}

}  // namespace

void draw_qo(Canvas& c)
{
    draw_water(c);
    draw_bed(c);
    draw_fish(c);
    draw_diver(c);
    text_over(c, 3, 2, "fathoms down", kLightCyan);
    signature(c, 75, c.rows - 2, "fa!", kWhite, kLightCyan);
}

}  // namespace artgen
