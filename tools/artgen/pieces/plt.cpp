// SPDX-License-Identifier: BSD-2-Clause
// YO-PLT2: a round plate seen from above, its well laid with a mosaic of triangular tiles in
// rings, on a gingham cloth, under the lettering PLT set in the same tiles.
#include <cmath>

#include "tools/artgen/font.h"
#include "tools/artgen/pieces.h"
#include "tools/artgen/scenery.h"
#include "tools/artgen/shade.h"
#include "tools/artgen/shapes.h"

namespace artgen {

namespace {

constexpr double kCx = 40, kCy = 104, kRim = 39, kWell = 30;
constexpr int kPitch = 6;  // a tile and its line of grout

// The colours of the tile rings, inside out; each ring pairs two colours, one per half of
// every tile, so the rings read as bands of arrows pointing out from the centre.
static const int kRings[][2] = {
    {kYellow, kBrown},   {kLightRed, kRed},   {kLightCyan, kCyan}, {kWhite, kLightGrey},  {kYellow, kRed},
    {kLightBlue, kBlue}, {kLightCyan, kBlue}, {kYellow, kBrown},   {kLightRed, kMagenta}, {kWhite, kCyan},
};

// Colour of a mosaic pixel at (x, y) measured from the mosaic's centre, or -1 for grout.
int tile_colour(double x, double y)
{
    int i = static_cast<int>(std::floor(x / kPitch)), j = static_cast<int>(std::floor(y / kPitch));
    double u = x - i * kPitch, v = y - j * kPitch;  // inside the tile
    if (u >= kPitch - 1 || v >= kPitch - 1) return -1;
    double ti = i + 0.5, tj = j + 0.5;
    int ring = static_cast<int>(std::max(std::fabs(ti), std::fabs(tj)));
    if (ring >= static_cast<int>(sizeof kRings / sizeof kRings[0])) ring %= 10;
    // Split each tile along the diagonal that faces the centre.
    double s = (kPitch - 1) / 2.0;
    double du = (u - s) * (ti >= 0 ? 1 : -1), dv = (v - s) * (tj >= 0 ? 1 : -1);
    bool outer = du + dv > 0;
    // Every third ring swaps its halves so neighbouring rings do not blur together.
    if (ring % 3 == 1) outer = !outer;
    return kRings[ring][outer ? 0 : 1];
}

void draw_cloth(Canvas& c)
{
    // Gingham: stripes of blue one way and the other, darker where they cross.
    const Ramp cloth = {kBlack, kBlue, kLightBlue};
    shade(
        c, [](int, int) { return true; },
        [](double x, double y) {
            bool sx = static_cast<int>(x) % 8 < 4, sy = static_cast<int>(y) % 8 < 4;
            double t = sx && sy ? 0.5 : sx || sy ? 0.3 : 0.1;
            return t;
        },
        cloth);
}

void draw_plate(Canvas& c)
{
    // Soft shadow cast to the lower right.
    const Ramp shadow = {kBlack, kBlue};
    shade(
        c, [](int x, int y) { return std::hypot(x + 0.5 - kCx - 3, y + 0.5 - kCy - 4) < kRim + 1; },
        [](double, double) { return 0.0; }, shadow);
    // The rim: glazed white, a bright glint at the upper left, and the step down into the well.
    const Ramp glaze = {kDarkGrey, kLightGrey, kWhite};
    shade(
        c, [](int x, int y) { return std::hypot(x + 0.5 - kCx, y + 0.5 - kCy) <= kRim; },
        [](double x, double y) {
            double d = std::hypot(x - kCx, y - kCy);
            double a = std::atan2(y - kCy, x - kCx);
            double light = 0.55 - 0.3 * std::sin(a + 0.8);                // brighter towards the upper left
            if (d < kWell + 2.5) light = 0.35 + 0.3 * std::sin(a + 0.8);  // inner wall, lit opposite
            return light;
        },
        glaze);
    // A band painted round the rim.
    paint_box(c, 0, 60, kColumns, 150, [](int x, int y) {
        double d = std::hypot(x + 0.5 - kCx, y + 0.5 - kCy);
        if (std::fabs(d - 35.2) > 0.7) return -1;
        double a = std::atan2(y + 0.5 - kCy, x + 0.5 - kCx);
        return static_cast<int>(std::fmod(a + 10 * 3.14159, 3.14159 / 8) < 3.14159 / 16 ? kBlue : kCyan);
    });
    // The mosaic, set into the well.
    paint_box(c, 0, 60, kColumns, 150, [](int x, int y) {
        double dx = x + 0.5 - kCx, dy = y + 0.5 - kCy;
        if (std::hypot(dx, dy) > kWell) return -1;
        int colour = tile_colour(dx + kPitch / 2.0, dy + kPitch / 2.0);
        return colour < 0 ? static_cast<int>(kDarkGrey) : colour;
    });
    // A crescent of reflected light on the glaze of the well.
    paint_box(c, 0, 60, kColumns, 150, [](int x, int y) {
        double d1 = std::hypot(x + 0.5 - kCx, y + 0.5 - kCy),
               d2 = std::hypot(x + 0.5 - kCx - 2, y + 0.5 - kCy - 2);
        return d1 <= kWell && d2 > kWell && (x + 0.5 < kCx - 6) && (y + 0.5 < kCy) ? static_cast<int>(kWhite)
                                                                                   : -1;
    });
}

// A knife and fork laid across the cloth below the plate.
void draw_cutlery(Canvas& c)
{
    const Ramp steel = {kDarkGrey, kLightGrey, kWhite};
    const Ramp wood = {kBlack, kBrown, kYellow};
    auto shadow = [&](const std::vector<Pt>& p) {
        std::vector<Pt> s = p;
        for (Pt& q : s) q = {q.x + 1, q.y + 2};
        shade(
            c, [&](int x, int y) { return in_polygon(s, x + 0.5, y + 0.5); },
            [](double, double) { return 0.0; }, {kBlack, kBlue});
    };
    // Knife: a blade with a rounded tip and a wooden handle with two rivets.
    std::vector<Pt> blade = {{10, 176}, {14, 172}, {50, 171}, {50, 177}, {12, 178}};
    std::vector<Pt> handle = {{50, 170}, {72, 170}, {75, 173}, {72, 178}, {50, 178}};
    shadow(blade);
    shadow(handle);
    shade(
        c, [&](int x, int y) { return in_polygon(blade, x + 0.5, y + 0.5); },
        [](double, double y) { return 1.0 - (y - 171) / 7.0; }, steel);
    shade(
        c, [&](int x, int y) { return in_polygon(handle, x + 0.5, y + 0.5); },
        [](double, double y) { return 0.8 - (y - 170) / 9.0; }, wood);
    plot(c, 56, 173, kLightGrey);
    plot(c, 66, 173, kLightGrey);
    // Fork: four tines, a neck, and a handle of the same wood.
    std::vector<Pt> fork = {{28, 154}, {34, 156}, {46, 157}, {46, 161}, {34, 162}, {28, 164}};
    std::vector<Pt> fork_handle = {{46, 156}, {70, 155}, {74, 158}, {70, 162}, {46, 162}};
    shadow(fork);
    shadow(fork_handle);
    for (int k = 0; k < 4; ++k) {
        std::vector<Pt> tine = {
            {12, 154.0 + 3 * k}, {29, 154.0 + 3 * k}, {29, 156.0 + 3 * k}, {13, 156.0 + 3 * k}};
        shadow(tine);
        shade(
            c, [&](int x, int y) { return in_polygon(tine, x + 0.5, y + 0.5); },
            [](double, double) { return 0.8; }, steel);
    }
    shade(
        c, [&](int x, int y) { return in_polygon(fork, x + 0.5, y + 0.5); },
        [](double, double y) { return 1.0 - (y - 154) / 10.0; }, steel);
    shade(
        c, [&](int x, int y) { return in_polygon(fork_handle, x + 0.5, y + 0.5); },
        [](double, double y) { return 0.8 - (y - 155) / 9.0; }, wood);
}

void draw_logo(Canvas& c)
{
    Mask m = make_mask(c);
    int w = text_mask_width("PLT", 4, 6);
    int x0 = (kColumns - w) / 2, y0 = 8;
    text_mask(m, "PLT", x0, y0, 4, 5, 6, 1.0);
    stamp(c, shifted(dilate(m, 2), 2, 2), kBlack);
    stamp(c, dilate(m, 1), kWhite);
    stamp(c, m, kDarkGrey);
    paint_box(c, 0, 0, kColumns, 60, [&](int x, int y) {
        if (!at(m, x, y)) return -1;
        int colour = tile_colour(x - kCx + 100 * kPitch, y - 2 + 3);
        return colour;
    });
    text_over(c, x0 + w - 16, 29, "plate two", kLightCyan);
}

}  // namespace

void draw_plt(Canvas& c)
{
    draw_cloth(c);
    draw_plate(c);
    draw_cutlery(c);
    draw_logo(c);
    signature(c, 74, c.rows - 2, "-yo-", kWhite, kLightCyan);
}

}  // namespace artgen
