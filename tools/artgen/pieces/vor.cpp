// SPDX-License-Identifier: BSD-2-Clause
// QX-VOR: a whirlpool opening in a night sea and its funnel of water twisting down, narrowing
// all the way, into the dark of the deep, where something glows.
#include <cmath>

#include "tools/artgen/font.h"
#include "tools/artgen/pieces.h"
#include "tools/artgen/scenery.h"
#include "tools/artgen/shade.h"
#include "tools/artgen/shapes.h"

namespace artgen {

namespace {

constexpr double kCx = 40;
constexpr double kSurface = 40;  // first pixel row of the sea
constexpr double kMouthY = 66, kMouthRx = 39, kMouthRy = 15;
constexpr double kTipY = 352;  // where the funnel runs out
constexpr double kPi = 3.14159265358979;

const Ramp kWater = {kBlack, kBlue, kCyan, kLightCyan, kWhite};

// The funnel's half width at a pixel row; it sways a little from side to side as it falls.
double funnel_r(double y)
{
    if (y < kMouthY) return 0;
    double t = (y - kMouthY) / (kTipY - kMouthY);
    if (t >= 1) return 0;
    return 33 * std::pow(1 - t, 0.85) + 1;
}
double funnel_x(double y)
{
    return kCx + 6 * std::sin((y - kMouthY) * 0.018) * (y - kMouthY) / (kTipY - kMouthY);
}

void draw_depths(Canvas& c)
{
    int h = pixel_height(c);
    // Under the surface the water darkens, with faint currents sweeping round the funnel.
    shade_box(
        c, 0, static_cast<int>(kSurface), kColumns, h, [](int, int) { return true; },
        [&](double x, double y) {
            double depth = (y - kSurface) / (h - kSurface);
            double r = funnel_r(y);
            double d = std::fabs(x - funnel_x(y)) - r;
            double current = 0.08 * std::sin(d * 0.35 - y * 0.08) * std::exp(-d / 20);
            double glow = 0.45 * std::exp(-std::hypot(x - kCx, (y - 372) * 1.3) / 14);
            return 0.3 - 0.3 * depth + current + glow;
        },
        kWater);
}

void draw_sea(Canvas& c)
{
    // Night sky above a low horizon.
    shade_box(
        c, 0, 0, kColumns, static_cast<int>(kSurface), [](int, int) { return true; },
        [](double, double y) { return 0.3 * std::pow(y / kSurface, 3); }, {kBlack, kBlue, kLightBlue});
    stars(c, 0, 18, 40, 14);
    // The sea surface, swirling in towards the mouth: streaks of foam follow a spiral.
    shade_box(
        c, 0, static_cast<int>(kSurface), kColumns, 110,
        [](int x, int y) {
            double dy = (y + 0.5 - kMouthY) / (kMouthRy / kMouthRx);
            return y + 0.5 >= kSurface && std::hypot(x + 0.5 - kCx, dy) > kMouthRx * 0.999 && y < 100;
        },
        [](double x, double y) {
            double dx = x - kCx, dy = (y - kMouthY) / (kMouthRy / kMouthRx);
            double rho = std::hypot(dx, dy), phi = std::atan2(dy, dx);
            double spiral = std::sin(phi * 3 + std::log(rho) * 9);
            double near_rim = std::exp(-(rho - kMouthRx) / 12);
            return 0.18 + 0.1 * (y - kSurface) / 30 + 0.35 * near_rim * (spiral > 0.6 ? 1 : 0.3);
        },
        kWater);
    // Inside the mouth: the far wall of the funnel, banded by the water racing round it.
    shade_box(
        c, 0, static_cast<int>(kSurface), kColumns, 110,
        [](int x, int y) {
            double dy = (y + 0.5 - kMouthY) / (kMouthRy / kMouthRx);
            return std::hypot(x + 0.5 - kCx, dy) <= kMouthRx && y + 0.5 < kMouthY + 2;
        },
        [](double x, double y) {
            double dx = x - kCx, dy = (y - kMouthY) / (kMouthRy / kMouthRx);
            double rho = std::hypot(dx, dy), phi = std::atan2(dy, dx);
            double spiral = std::sin(phi * 3 - rho * 0.3);
            double throat = rho / kMouthRx;
            return 0.05 + 0.35 * throat * throat + (spiral > 0.7 ? 0.2 * throat : 0);
        },
        kWater);
}

void draw_funnel(Canvas& c)
{
    shade_box(
        c, 0, static_cast<int>(kMouthY), kColumns, static_cast<int>(kTipY) + 2,
        [](int x, int y) { return std::fabs(x + 0.5 - funnel_x(y + 0.5)) <= funnel_r(y + 0.5); },
        [](double x, double y) {
            double r = funnel_r(y);
            double u = std::clamp((x - funnel_x(y)) / r, -1.0, 1.0);
            double theta = std::asin(u);
            // Foam bands wind round the funnel, tightening as it narrows.
            double phase = theta * 4 - (y - kMouthY) * 0.2 - 12 * std::log(r);
            double band = std::sin(phase);
            double facing = std::cos(theta + 0.45);  // lit from the upper left
            double depth = (y - kMouthY) / (kTipY - kMouthY);
            double tone = 0.12 + 0.36 * facing +
                          (band > 0.85  ? 0.42
                           : band > 0.5 ? 0.22
                           : band > 0.2 ? 0.08
                                        : 0);
            // Just under the mouth the funnel is still in the shadow of the lip.
            double lip = 0.35 + 0.65 * std::min(1.0, (y - kMouthY) / 22);
            return tone * (1 - 0.5 * depth) * lip;
        },
        kWater);
    // Spray flung off the lip of the mouth.
    paint_box(c, 0, static_cast<int>(kSurface) - 4, kColumns, 90, [](int x, int y) {
        double dx = x + 0.5 - kCx, dy = (y + 0.5 - kMouthY) / (kMouthRy / kMouthRx);
        double rho = std::hypot(dx, dy);
        if (std::fabs(rho - kMouthRx) > 1.2 || y > kMouthY + 2) return -1;
        double phi = std::atan2(dy, dx);
        return std::sin(phi * 13) > 0.2 ? static_cast<int>(kWhite) : static_cast<int>(kLightCyan);
    });
}

// A small boat caught on the lip of the whirlpool, heeled over as it starts to circle.
void draw_boat(Canvas& c)
{
    const double bx = 62, by = 56;
    const double tilt = 0.35;
    auto rot = [&](double x, double y) {
        return Pt{bx + x * std::cos(tilt) - y * std::sin(tilt), by + x * std::sin(tilt) + y * std::cos(tilt)};
    };
    std::vector<Pt> hull = {rot(-7, -2), rot(7, -3), rot(5, 1.5), rot(-5, 1.5)};
    fill_polygon(c, hull, kBrown);
    Pt a = rot(-7, -2), b = rot(7, -3);
    line(c, a.x, a.y, b.x, b.y, kYellow);
    Pt foot = rot(0, -2.5), top = rot(0, -18);
    line(c, foot.x, foot.y, top.x, top.y, kLightGrey);
    std::vector<Pt> sail = {rot(0.5, -17), rot(7, -4), rot(0.5, -4)};
    fill_polygon(c, sail, kWhite);
    std::vector<Pt> jib = {rot(-0.5, -15), rot(-0.5, -4), rot(-6, -4)};
    fill_polygon(c, jib, kLightGrey);
}

// Bubbles rising past the funnel, in loose columns.
void draw_bubbles(Canvas& c)
{
    // clang-format off
    static const double kBubbles[][3] = {
        {8, 130, 1.6}, {10, 152, 1.0}, {7, 170, 0.8},  {71, 120, 1.4}, {74, 142, 1.0}, {70, 166, 0.7},
        {12, 240, 1.2}, {15, 258, 0.8}, {66, 250, 1.5}, {63, 272, 1.0}, {20, 320, 1.0}, {60, 330, 0.8},
    };
    // clang-format on
    for (const auto& b : kBubbles) {
        fill_circle(c, b[0], b[1], b[2] + 0.5, kCyan);
        plot(c, static_cast<int>(b[0] - b[2] * 0.5), static_cast<int>(b[1] - b[2] * 0.5), kWhite);
    }
}

void draw_title(Canvas& c)
{
    Mask m = make_mask(c);
    int w = text_mask_width("VOR", 3, 5);
    int x0 = 4, y0 = 6;
    text_mask(m, "VOR", x0, y0, 3, 3, 5, 1.0);
    stamp(c, shifted(dilate(m, 1), 1, 1), kBlack);
    stamp(c, dilate(m, 1), kBlue);
    shade(
        c, [&](int x, int y) { return at(m, x, y); }, [&](double, double y) { return 0.9 - (y - y0) / 26.0; },
        kWater);
    text_over(c, x0 + w + 4, 9, "the sea", kLightCyan);
    text_over(c, x0 + w + 4, 10, "draws breath", kLightCyan);
}

}  // namespace

void draw_vor(Canvas& c)
{
    draw_depths(c);
    draw_sea(c);
    draw_funnel(c);
    draw_bubbles(c);
    draw_boat(c);
    draw_title(c);
    signature(c, 74, c.rows - 2, "-qx!", kLightCyan, kBlue);
}

}  // namespace artgen
