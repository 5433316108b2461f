// SPDX-License-Identifier: BSD-2-Clause
// NX-WOLK: a summer sky piled with cumulus, the sun breaking out behind the big cloud, the
// title written in puffs of cloud, and green hills underneath.
#include <cmath>

#include "tools/artgen/font.h"
#include "tools/artgen/pieces.h"
#include "tools/artgen/scenery.h"
#include "tools/artgen/shade.h"
#include "tools/artgen/shapes.h"

namespace artgen {

namespace {

struct Puff {
    double x, y, r;
};

constexpr double kSunX = 24, kSunY = 70;

const Ramp kCloud = {kBlue, kDarkGrey, kLightGrey, kWhite};

// A cumulus is a heap of round puffs with a flat base.  Each pixel is lit as part of the
// puff it stands out from most, so the heap shows its separate bulges; shadow gathers towards
// the base.
void draw_cloud(Canvas& c, const std::vector<Puff>& puffs, double base)
{
    double top = 1e9;
    for (const Puff& p : puffs) top = std::min(top, p.y - p.r);
    auto best = [&](double x, double y) {
        // The puff the point stands deepest in; a point just outside them all (tone is
        // taken at cell centres, which can fall in a notch between puffs) gets the nearest.
        const Puff* b = nullptr;
        double depth = -1e9;
        for (const Puff& p : puffs) {
            double d = p.r - std::hypot(x - p.x, y - p.y);
            if (d > depth) {
                depth = d;
                b = &p;
            }
        }
        return b;
    };
    auto inside = [&](double x, double y) {
        const Puff* p = best(x, y);
        return std::hypot(x - p->x, y - p->y) < p->r;
    };
    shade(
        c, [&](int x, int y) { return y + 0.5 < base && inside(x + 0.5, y + 0.5); },
        [&](double x, double y) {
            const Puff* p = best(x, y);
            double l = sphere_light((x - p->x) / p->r, (y - p->y) / p->r, -0.45, -0.7);
            double low = (y - top) / (base - top);
            return 0.42 + 0.62 * l - 0.4 * low * low;
        },
        kCloud);
}

void draw_sky(Canvas& c)
{
    const Ramp sky = {kBlue, kLightBlue, kCyan, kLightCyan};
    shade_box(
        c, 0, 0, kColumns, 150, [](int, int) { return true; },
        [](double x, double y) {
            double d = std::hypot(x - kSunX, y - kSunY);
            double glow = std::exp(-d / 18);
            // Broad rays: every other sector round the sun a shade lighter.
            double a = std::atan2(y - kSunY, x - kSunX);
            double ray = std::sin(a * 8) > 0.3 ? 0.12 * std::exp(-d / 40) : 0;
            return 0.1 + 0.55 * y / 150 + 0.45 * glow + ray;
        },
        sky);
    // The sun, and rays fanning out from it between the clouds.
    paint_box(c, 0, 20, 60, 130, [](int x, int y) {
        double dx = x + 0.5 - kSunX, dy = y + 0.5 - kSunY;
        double d = std::hypot(dx, dy);
        if (d < 6) return static_cast<int>(kWhite);
        if (d < 8) return static_cast<int>(kYellow);
        return -1;
    });
}

void draw_title(Canvas& c)
{
    Mask m = make_mask(c);
    int w = text_mask_width("WOLK", 3, 5);
    int x0 = (kColumns - w) / 2, y0 = 10;
    text_mask(m, "WOLK", x0, y0, 3, 3, 5, 1.0);
    // Puffy letters: the face lit from above, shadowed along every lower edge, and a line
    // of bright rim along every upper one.
    Mask body = dilate(m, 1);
    shade(
        c, [&](int x, int y) { return at(body, x, y); },
        [&](double x, double y) {
            int px = static_cast<int>(x), py = static_cast<int>(y);
            double t = 0.85 - 0.3 * (y - y0) / 21;
            if (!at(body, px, py + 2))
                t -= 0.35;
            else if (!at(body, px, py + 4))
                t -= 0.15;
            if (!at(body, px, py - 2)) t += 0.2;
            return t;
        },
        kCloud);
}

void draw_hills(Canvas& c)
{
    int h = pixel_height(c);
    const Ramp far = {kBlue, kCyan, kGreen};
    auto far_top = [](double x) { return 138 + 5 * std::sin(x * 0.08 + 0.5) + 2 * std::sin(x * 0.3); };
    shade_box(
        c, 0, 120, kColumns, h, [&](int x, int y) { return y + 0.5 >= far_top(x + 0.5); },
        [&](double x, double y) {
            return 0.55 + 0.2 * std::sin(x * 0.08 + 2.1) - 0.1 * (y - far_top(x)) / 10;
        },
        far);
    const Ramp field = {kBlack, kGreen, kLightGreen};
    auto near_top = [](double x) { return 150 + 6 * std::sin(x * 0.05 + 2.5) + 2 * std::sin(x * 0.17); };
    shade_box(
        c, 0, 130, kColumns, h, [&](int x, int y) { return y + 0.5 >= near_top(x + 0.5); },
        [&](double x, double y) {
            double slope = near_top(x + 1) - near_top(x - 1);  // negative where it climbs to the right
            double furrow = std::sin((y - near_top(x)) * 1.6 + x * 0.1) > 0.6 ? -0.08 : 0;
            return 0.45 - 0.25 * slope + 0.05 * (y - near_top(x)) / 10 + furrow;
        },
        field);
    // A small farmhouse with a red roof on the ridge, and a lone tree.
    fill_rect(c, 56, 143, 64, 149, kWhite);
    fill_polygon(c, {{54.5, 143.5}, {60, 138.5}, {65.5, 143.5}}, kRed);
    fill_rect(c, 59, 145, 61, 149, kBrown);
    fill_rect(c, 57, 144, 58, 146, kBlue);
    fill_rect(c, 18, 140, 19, 150, kBrown);
    fill_circle(c, 18.5, 138, 4, kGreen);
    fill_circle(c, 17.5, 137, 2.5, kLightGreen);
}

void draw_birds(Canvas& c)
{
    static const double kBirds[][3] = {{48, 48, 2}, {53, 52, 1.5}, {44, 55, 1.5}, {8, 112, 1.5}};
    for (const auto& b : kBirds) {
        line(c, b[0] - 2 * b[2], b[1] - b[2], b[0], b[1], kBlue);
        line(c, b[0], b[1], b[0] + 2 * b[2], b[1] - b[2], kBlue);
    }
}

}  // namespace

void draw_wolk(Canvas& c)
{
    draw_sky(c);
    draw_title(c);
    // The big heap on the right, a flatter bank on the left partly over the sun, and a
    // small one drifting low.
    draw_cloud(c,
               {{50, 96, 12},
                {61, 86, 14},
                {72, 94, 11},
                {40, 104, 8},
                {79, 102, 8},
                {56, 72, 9},
                {66, 70, 8},
                {46, 90, 9},
                {60, 102, 10}},
               112);
    draw_cloud(c, {{6, 82, 7}, {14, 78, 8}, {23, 83, 6}, {30, 86, 4}, {-1, 87, 6}}, 90);
    draw_cloud(c, {{18, 120, 5}, {25, 117, 6}, {32, 121, 4}, {12, 123, 3}}, 125);
    draw_birds(c);
    draw_hills(c);
    signature(c, 75, c.rows - 2, "nx!", kWhite, kYellow);
}

}  // namespace artgen
