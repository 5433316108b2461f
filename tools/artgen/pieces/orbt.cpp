// SPDX-License-Identifier: BSD-2-Clause
// ZP-ORBT: a banded giant planet with its rings, three moons strung along one tilted orbit,
// a haze of nebula behind them and the lettering ORBT.
#include <cmath>

#include "tools/artgen/font.h"
#include "tools/artgen/pieces.h"
#include "tools/artgen/scenery.h"
#include "tools/artgen/shade.h"
#include "tools/artgen/shapes.h"

namespace artgen {

namespace {

constexpr double kPx = 40, kPy = 134, kPr = 21;  // the planet
constexpr double kRingTilt = 0.27;               // ring ellipse height over width
constexpr double kRingIn = 27, kRingOut = 39;
// The moons' orbit: an ellipse turned steeply across the picture.
constexpr double kOrbA = 62, kOrbB = 15, kOrbTurn = -1.12;

// Light comes from the upper left for every body in the picture.
double lit(double nx, double ny)
{
    double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
    return -0.55 * nx - 0.45 * ny + 0.70 * nz;
}

Pt orbit_point(double t)
{
    double ex = kOrbA * std::cos(t), ey = kOrbB * std::sin(t);
    return {kPx + ex * std::cos(kOrbTurn) - ey * std::sin(kOrbTurn),
            kPy + ex * std::sin(kOrbTurn) + ey * std::cos(kOrbTurn)};
}

void draw_orbit(Canvas& c, bool front)
{
    for (int i = 0; i < 220; ++i) {
        double t = i * 2 * 3.14159265 / 220;
        if ((std::sin(t) > 0) != front) continue;
        if (i % 3 != 0) continue;
        Pt p = orbit_point(t);
        plot(c, static_cast<int>(p.x), static_cast<int>(p.y), kDarkGrey);
    }
}

void draw_space(Canvas& c)
{
    const Ramp haze = {kBlack, kBlue, kMagenta, kLightMagenta};
    shade(
        c, [](int, int) { return true; },
        [](double x, double y) {
            // Two soft lobes of nebula, upper right and lower left, thinning out to black.
            double a = std::exp(-std::pow((x - 66) / 20, 2) - std::pow((y - 40) / 34, 2));
            double b = std::exp(-std::pow((x - 8) / 18, 2) - std::pow((y - 205) / 30, 2));
            double wisp = 0.25 * std::sin(x * 0.15 + y * 0.06) + 0.15 * std::sin(y * 0.17 - x * 0.05);
            return std::max(0.0, 0.55 * a + 0.45 * b + wisp * (a + b));
        },
        haze);
    stars(c, 0, c.rows, 30, 6);
}

// Rings are drawn in two passes, the far half before the planet and the near half after it.
double ring_radius(double x, double y) { return std::hypot(x - kPx, (y - kPy) / kRingTilt); }

void draw_rings(Canvas& c, bool front)
{
    const Ramp ring = {kBlack, kBrown, kLightGrey, kWhite};
    shade(
        c,
        [&](int x, int y) {
            double rho = ring_radius(x + 0.5, y + 0.5);
            if (rho < kRingIn || rho > kRingOut) return false;
            if (rho > 33.2 && rho < 34.4) return false;  // the dark gap between the two rings
            bool near = y + 0.5 > kPy;
            if (near != front) return false;
            // The planet hides the far half and throws its shadow across the near half.
            return front || std::hypot(x + 0.5 - kPx, y + 0.5 - kPy) > kPr;
        },
        [&](double x, double y) {
            double rho = ring_radius(x, y);
            double grain = 0.12 * std::sin(rho * 2.3) + 0.06 * std::sin(rho * 5.1);
            double side = 0.15 * (kPx - x) / kRingOut;
            double tone = 0.62 + grain + side;
            // Shadow of the planet falls to the lower right on the near half.
            if (front && std::hypot(x - kPx - 9, (y - kPy) * 1.0) < kPr * 0.95 && x > kPx) tone -= 0.4;
            return tone;
        },
        ring);
}

void draw_planet(Canvas& c)
{
    const Ramp body = {kBlack, kRed, kBrown, kYellow, kWhite};
    shade(
        c, [](int x, int y) { return std::hypot(x + 0.5 - kPx, y + 0.5 - kPy) <= kPr; },
        [](double x, double y) {
            double nx = (x - kPx) / kPr, ny = (y - kPy) / kPr;
            double l = lit(nx, ny);
            // Cloud bands follow latitude, a little wavy, with one storm oval.
            double lat = ny + 0.04 * std::sin(nx * 7);
            double bands = 0.13 * std::sin(lat * 15) + 0.06 * std::sin(lat * 37);
            double storm = std::hypot((nx + 0.25) / 0.16, (ny - 0.32) / 0.08) < 1 ? -0.18 : 0;
            return 0.12 + 0.62 * std::max(0.0, l) + bands + storm;
        },
        body);
}

void draw_moon(Canvas& c, Pt at_, double r, const Ramp& ramp, double rough)
{
    shade(
        c, [&](int x, int y) { return std::hypot(x + 0.5 - at_.x, y + 0.5 - at_.y) <= r; },
        [&](double x, double y) {
            double nx = (x - at_.x) / r, ny = (y - at_.y) / r;
            double l = std::max(0.0, lit(nx, ny));
            double spots =
                rough * (std::sin(x * 1.7 + y * 0.9) * std::sin(y * 1.3 - x * 0.4) > 0.45 ? -0.15 : 0);
            return 0.08 + 0.9 * l + spots;
        },
        ramp);
}

// A comet low on the right, its tail streaming away from the light.
void draw_comet(Canvas& c)
{
    const double hx = 58, hy = 206;
    const Ramp tail = {kBlack, kBlue, kCyan, kLightCyan, kWhite};
    shade(
        c,
        [&](int x, int y) {
            double u = (x + 0.5 - hx) * 0.85 + (hy - y - 0.5) * 0.53;   // along the tail
            double v = -(x + 0.5 - hx) * 0.53 + (hy - y - 0.5) * 0.85;  // across it
            return u > -1.5 && u < 34 && std::fabs(v) < 1.5 + u * 0.16;
        },
        [&](double x, double y) {
            double u = (x - hx) * 0.85 + (hy - y) * 0.53;
            double v = -(x - hx) * 0.53 + (hy - y) * 0.85;
            return (1 - u / 34) * (1 - 0.8 * std::fabs(v) / (1.5 + u * 0.16));
        },
        tail);
    fill_circle(c, hx, hy, 1.6, kWhite);
}

void draw_logo(Canvas& c)
{
    Mask m = make_mask(c);
    int w = text_mask_width("ORBT", 2, 4, true);
    int x0 = 4, y0 = 8;
    text_mask(m, "ORBT", x0, y0, 2, 3, 4, 1.0, true);
    stamp(c, shifted(dilate(m, 1), 2, 2), kBlack);
    stamp(c, dilate(m, 1), kRed);
    const Ramp fire = {kRed, kBrown, kYellow, kWhite};
    shade(
        c, [&](int x, int y) { return at(m, x, y); },
        [&](double, double y) { return 1.05 - (y - y0) / 21.0; }, fire);
    for (int x = x0; x < x0 + w; ++x) put(c, x, 17, 0xC4, attr_of(x % 2 ? kRed : kBrown, kBlack));
    text_over(c, x0 + w - 33, 18, "a giant and its three small moons", kLightGrey);
}

}  // namespace

void draw_orbt(Canvas& c)
{
    draw_space(c);
    draw_orbit(c, false);
    draw_moon(c, orbit_point(2.5), 3.5, {kBlack, kDarkGrey, kLightGrey, kWhite}, 0.0);
    draw_rings(c, false);
    draw_planet(c);
    draw_rings(c, true);
    draw_orbit(c, true);
    draw_moon(c, orbit_point(0.35), 9, {kBlack, kBlue, kCyan, kLightCyan, kWhite}, 1.0);
    draw_moon(c, orbit_point(3.75), 6.5, {kBlack, kRed, kLightRed, kWhite}, 1.0);
    draw_comet(c);
    draw_logo(c);
    signature(c, 75, c.rows - 2, "zp!", kYellow, kBrown);
}

}  // namespace artgen
