// SPDX-License-Identifier: BSD-2-Clause
// UH-PLANK: an old wooden pier running straight out to a low evening sun, its planks closing
// up in perspective, the pilings standing in calm water, a gull resting on the last post.
#include <cmath>

#include "tools/artgen/font.h"
#include "tools/artgen/pieces.h"
#include "tools/artgen/scenery.h"
#include "tools/artgen/shade.h"
#include "tools/artgen/shapes.h"

namespace artgen {

namespace {

constexpr double kHorizon = 46, kVanishX = 40;
constexpr double kFarEnd = 58;       // pixel row where the pier ends
constexpr double kHalfWidth = 0.38;  // half width of the pier per pixel of depth below the horizon

// Distance along the pier (larger is nearer) for a pixel row below the horizon.
double nearness(double y) { return (y - kHorizon); }
double half_width(double y) { return kHalfWidth * nearness(y); }

void draw_sky_and_sea(Canvas& c)
{
    const Ramp sky = {kBlue, kMagenta, kRed, kLightRed, kYellow};
    shade_box(
        c, 0, 0, kColumns, static_cast<int>(kHorizon), [](int, int) { return true; },
        [](double x, double y) {
            return 0.15 + 0.8 * std::pow(y / kHorizon, 1.5) +
                   0.25 * std::exp(-std::fabs(x - kVanishX) / 10) * y / kHorizon;
        },
        sky);
    // A low sun half sunk into the sea.
    paint_box(c, 28, 30, 52, static_cast<int>(kHorizon), [](int x, int y) {
        double d = std::hypot(x + 0.5 - kVanishX, y + 0.5 - kHorizon + 1);
        return d < 9 ? static_cast<int>(d < 6 ? kWhite : kYellow) : -1;
    });
    // Bars of cloud across the sun.
    static const double kBars[][3] = {{20, 34, 26}, {44, 38, 30}, {4, 20, 18}, {56, 16, 20}};
    for (const auto& b : kBars)
        paint_box(c, static_cast<int>(b[0]), static_cast<int>(b[1]), static_cast<int>(b[0] + b[2]),
                  static_cast<int>(b[1]) + 2, [&](int x, int y) {
                      double u = (x - b[0]) / b[2];
                      bool thin = y == static_cast<int>(b[1]) + 1 && (u < 0.15 || u > 0.85);
                      return thin ? -1 : static_cast<int>(b[1] > 30 ? kMagenta : kRed);
                  });
    int h = pixel_height(c);
    const Ramp sea = {kBlack, kBlue, kMagenta, kLightRed};
    shade_box(
        c, 0, static_cast<int>(kHorizon), kColumns, h, [](int, int) { return true; },
        [&](double x, double y) {
            double t = 0.5 - 0.35 * (y - kHorizon) / (h - kHorizon);
            double path = std::exp(-std::fabs(x - kVanishX) / (3 + 0.25 * (y - kHorizon)));
            return t + 0.45 * path;
        },
        sea);
    // Glints of the sun on the ripples, in a column that spreads towards the viewer.
    paint_box(c, 0, static_cast<int>(kHorizon) + 1, kColumns, h, [](int x, int y) {
        if (y % 2) return -1;
        double spread = 3 + 0.35 * (y - kHorizon);
        double d = std::fabs(x + 0.5 - kVanishX - 2 * std::sin(y * 0.9));
        double on = std::sin(x * 0.9 + y * 1.7) + std::sin(x * 0.31 - y * 0.5);
        if (d < spread && on > 0.9) return static_cast<int>(d < spread * 0.4 ? kYellow : kLightRed);
        return -1;
    });
}

void draw_pier(Canvas& c)
{
    int h = pixel_height(c);
    // Shadow of the deck on the water just beside it.
    shade_box(
        c, 0, static_cast<int>(kFarEnd), kColumns, h,
        [](int x, int y) { return std::fabs(x + 0.5 - kVanishX) <= half_width(y + 0.5) * 1.12 + 1; },
        [](double, double) { return 0.0; }, {kBlack, kBlue});
    // The deck: planks across, their joints closing up with distance, a stringer along each
    // edge, lit warm along the middle where the sun's path falls.
    const Ramp wood = {kBlack, kBrown, kYellow};
    shade_box(
        c, 0, static_cast<int>(kFarEnd), kColumns, h,
        [](int x, int y) { return std::fabs(x + 0.5 - kVanishX) <= half_width(y + 0.5); },
        [](double x, double y) {
            double n = nearness(y);
            double plank = 60.0 / n * 12.0;
            double f = plank - std::floor(plank);
            double edge = std::fabs(x - kVanishX) / half_width(y);
            double tone = 0.42 + 0.1 * std::sin(std::floor(plank) * 2.7) + 0.12 * (n / 76);
            tone += 0.12 * std::exp(-std::fabs(x - kVanishX) / 6);
            if (f > 0.82) tone = 0.12;     // dark gap between planks
            if (edge > 0.88) tone = 0.25;  // edge beam
            // Grain: a few long streaks along each plank.
            if (std::sin(x * 1.9 + std::floor(plank) * 5.0) > 0.93) tone -= 0.12;
            return tone;
        },
        wood);
    // Railing posts stand up from both edges, joined by a rail along their tops.
    const Ramp post = {kBlack, kBrown, kYellow};
    for (int k = 0; k < 12; ++k) {
        double y = kFarEnd + 3.0 * (std::pow(1.33, k) - 1);
        if (y > h + 6) break;
        double n = nearness(y);
        double w = std::max(1.0, n * 0.045), tall = n * 0.42;
        for (int side : {-1, 1}) {
            double x = kVanishX + side * (half_width(y) - w * 0.5);
            shade_box(
                c, static_cast<int>(x - w - 1), static_cast<int>(y - tall), static_cast<int>(x + w + 2),
                static_cast<int>(y + 1),
                [&](int px, int) { return std::fabs(px + 0.5 - x) <= w * 0.5 + 0.25; },
                [&](double px, double) { return 0.35 - 0.3 * side * (px - x) / (w + 1); }, post);
        }
    }
    for (int side : {-1, 1}) {
        double y0 = kFarEnd, y1 = h + 6;
        double x0 = kVanishX + side * half_width(y0), x1 = kVanishX + side * half_width(y1);
        double t0 = y0 - nearness(y0) * 0.42, t1 = y1 - nearness(y1) * 0.42;
        thick_line(c, x0, t0, x1, t1, 1.2 + 0.0, kBrown);
        line(c, x0, t0 - 0.5, x1, t1 - 0.5, kYellow);
    }
    // A gull on the last post on the right.
    double gy = kFarEnd - nearness(kFarEnd) * 0.42;
    double gx = kVanishX + half_width(kFarEnd);
    fill_ellipse(c, gx + 0.5, gy - 1.5, 1.8, 1.2, kWhite);
    plot(c, static_cast<int>(gx) - 1, static_cast<int>(gy) - 3, kWhite);
    plot(c, static_cast<int>(gx) - 2, static_cast<int>(gy) - 3, kYellow);
    plot(c, static_cast<int>(gx) + 1, static_cast<int>(gy) - 2, kDarkGrey);
}

}  // namespace

void draw_plank(Canvas& c)
{
    draw_sky_and_sea(c);
    draw_pier(c);
    text_over(c, 3, 2, "p l a n k", kYellow);
    signature(c, 74, c.rows - 2, "-uh-", kYellow, kLightRed);
}

}  // namespace artgen
