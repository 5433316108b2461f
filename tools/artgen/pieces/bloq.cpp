// SPDX-License-Identifier: BSD-2-Clause
// RC-BLOQ: a tall tower of toy building blocks stacked high into the sky, composed for the
// 80x50 screen: each screenful shows a stretch of the tower with something going on round it
// (the sun and a pennant at the top, clouds and a balloon, birds, then the lawn at its foot
// with blocks that fell).  Four of the blocks spell the name.
#include <cmath>

#include "tools/artgen/font.h"
#include "tools/artgen/pieces.h"
#include "tools/artgen/scenery.h"
#include "tools/artgen/shade.h"
#include "tools/artgen/shapes.h"

namespace artgen {

namespace {

constexpr double kDepth = 5;  // how far the top and side faces reach back (oblique view)
constexpr int kGround = 370;  // pixel row of the lawn under the tower

// clang-format off
static const Ramp kPaint[] = {
    {kBlack, kRed, kLightRed, kWhite},     {kBlack, kBlue, kLightBlue, kWhite},
    {kBlack, kBrown, kYellow, kWhite},     {kBlack, kGreen, kLightGreen, kWhite},
    {kBlack, kCyan, kLightCyan, kWhite},   {kBlack, kMagenta, kLightMagenta, kWhite},
};
// clang-format on

struct Block {
    double cx, w, h;  // front face: centre, width, height
    int paint;
    char mark;  // a letter, or '*' star, 'o' ring, '^' triangle, ' ' plain
};

// The tower from the ground up.  Widths narrow as it climbs and each block sits a little off
// the one below, so it leans first one way and then the other.
static const Block kTower[] = {
    {38, 44, 30, 1, 'o'}, {42, 36, 26, 0, ' '}, {37, 40, 22, 2, '^'}, {41, 30, 26, 3, '*'},
    {36, 26, 24, 5, 'Q'}, {40, 26, 24, 4, 'O'}, {37, 26, 24, 2, 'L'}, {41, 26, 24, 0, 'B'},
    {38, 30, 18, 1, ' '}, {43, 22, 22, 3, 'o'}, {39, 26, 16, 5, '^'}, {42, 18, 20, 4, '*'},
    {40, 20, 14, 2, ' '}, {38, 14, 16, 0, 'o'},
};

double block_tone(int face, double v)
{
    // face 0 front, 1 top, 2 side; v runs 0..1 down the front face.
    if (face == 1) return 0.7;
    if (face == 2) return 0.3;
    return 0.6 - 0.15 * v;
}

void draw_block(Canvas& c, const Block& b, double bottom)
{
    const Ramp& r = kPaint[b.paint];
    double x0 = b.cx - b.w / 2, x1 = b.cx + b.w / 2, y0 = bottom - b.h, y1 = bottom;
    std::vector<Pt> top = {{x0, y0}, {x0 + kDepth, y0 - kDepth}, {x1 + kDepth, y0 - kDepth}, {x1, y0}};
    std::vector<Pt> side = {{x1, y0}, {x1 + kDepth, y0 - kDepth}, {x1 + kDepth, y1 - kDepth}, {x1, y1}};
    shade(
        c, [&](int x, int y) { return in_polygon(side, x + 0.5, y + 0.5); },
        [&](double, double y) { return block_tone(2, (y - y0) / b.h); }, r);
    shade(
        c, [&](int x, int y) { return in_polygon(top, x + 0.5, y + 0.5); },
        [&](double, double) { return block_tone(1, 0); }, r);
    shade(
        c, [&](int x, int y) { return x + 0.5 >= x0 && x + 0.5 < x1 && y + 0.5 >= y0 && y + 0.5 < y1; },
        [&](double, double y) { return block_tone(0, (y - y0) / b.h); }, r);
    // Edges: a light line along the top front edge, a dark one where it meets the side.
    line(c, x0, y0, x1 - 1, y0, r[3]);
    line(c, x1, y0, x1, y1 - 1, kBlack);
    // The inset panel on the front, and the mark in it.
    double inset = 3;
    if (b.mark == ' ') return;
    Mask m = make_mask(c);
    double mx = b.cx, my = (y0 + y1) / 2;
    switch (b.mark) {
    case 'o':
        paint_box(c, static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1),
                  [&](int x, int y) {
                      double d = std::hypot(x + 0.5 - mx, y + 0.5 - my);
                      double rr = std::min(b.w, b.h) / 2 - inset;
                      return d < rr && d > rr - 2.5 ? static_cast<int>(kWhite) : -1;
                  });
        return;
    case '*': {
        std::vector<Pt> star;
        double rr = std::min(b.w, b.h) / 2 - inset;
        for (int k = 0; k < 10; ++k) {
            double a = -3.14159 / 2 + k * 3.14159 / 5;
            double rad = k % 2 ? rr * 0.45 : rr;
            star.push_back({mx + rad * std::cos(a), my + rad * std::sin(a)});
        }
        fill_polygon(c, star, kYellow);
        return;
    }
    case '^': {
        double rr = std::min(b.w, b.h) / 2 - inset;
        fill_polygon(c, {{mx - rr, my + rr * 0.8}, {mx, my - rr}, {mx + rr, my + rr * 0.8}}, kWhite);
        return;
    }
    default: {
        // Letter blocks: a raised border and the letter, in white with a dark shadow.
        paint_box(c, static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1),
                  [&](int x, int y) {
                      double px = x + 0.5, py = y + 0.5;
                      bool border = (px < x0 + 2 || px > x1 - 2 || py < y0 + 2 || py > y1 - 2) &&
                                    px >= x0 + 1 && px <= x1 - 1 && py >= y0 + 1 && py <= y1 - 1;
                      return border ? r[2] : -1;
                  });
        text_mask(m, std::string(1, b.mark), static_cast<int>(mx - 5), static_cast<int>(my - 7), 2, 2, 0,
                  1.0);
        stamp(c, shifted(m, 1, 1), kBlack);
        stamp(c, m, kWhite);
        return;
    }
    }
}

void draw_sky(Canvas& c)
{
    const Ramp sky = {kBlue, kLightBlue, kCyan, kLightCyan};
    shade_box(
        c, 0, 0, kColumns, kGround, [](int, int) { return true; },
        [](double, double y) { return 0.1 + 0.85 * y / kGround; }, sky);
    // The sun near the top, with a soft ring.
    fill_circle(c, 14, 22, 9, kYellow);
    fill_circle(c, 14, 22, 7, kWhite);
}

struct Puff {
    double x, y, r;
};

void cloud(Canvas& c, const std::vector<Puff>& puffs, double base)
{
    shade(
        c,
        [&](int x, int y) {
            if (y + 0.5 > base) return false;
            for (const Puff& p : puffs)
                if (std::hypot(x + 0.5 - p.x, y + 0.5 - p.y) < p.r) return true;
            return false;
        },
        [&](double x, double y) {
            double best = 0;
            for (const Puff& p : puffs) best = std::max(best, 1 - std::hypot(x - p.x, y - p.y) / p.r);
            return 0.55 + 0.5 * best - 0.3 * (y > base - 3 ? 1 : 0);
        },
        {kLightBlue, kLightGrey, kWhite});
}

void draw_balloon(Canvas& c, double x, double y)
{
    shade(
        c, [&](int px, int py) { return in_ellipse(x, y, 7, 8.5, px + 0.5, py + 0.5); },
        [&](double px, double py) {
            double stripe = std::sin((px - x) * 0.9) > 0 ? 0.0 : 0.12;
            return 0.2 + 0.7 * sphere_light((px - x) / 7, (py - y) / 8.5) + stripe;
        },
        kPaint[0]);
    line(c, x - 5, y + 6, x - 2, y + 13, kDarkGrey);
    line(c, x + 5, y + 6, x + 2, y + 13, kDarkGrey);
    fill_rect(c, static_cast<int>(x) - 2, static_cast<int>(y + 13), static_cast<int>(x) + 3,
              static_cast<int>(y + 17), kBrown);
}

void draw_birds(Canvas& c)
{
    static const double kBirds[][2] = {{10, 236}, {16, 230}, {13, 244}, {66, 262}, {71, 256}};
    for (const auto& b : kBirds) {
        line(c, b[0] - 3, b[1] - 1.5, b[0], b[1], kBlue);
        line(c, b[0], b[1], b[0] + 3, b[1] - 1.5, kBlue);
    }
}

void draw_ground(Canvas& c)
{
    int h = pixel_height(c);
    shade_box(
        c, 0, kGround - 6, kColumns, h,
        [](int x, int y) { return y + 0.5 >= kGround - 2 + 2 * std::sin(x * 0.15); },
        [](double x, double y) {
            double blade = std::sin(x * 2.1) * std::sin(y * 1.3 + x);
            return 0.6 - 0.4 * (y - kGround) / (400 - kGround) + (blade > 0.5 ? 0.12 : 0);
        },
        {kBlack, kGreen, kLightGreen});
    // Tufts along the edge of the lawn.
    for (int x = 1; x < kColumns; x += 3)
        line(c, x, kGround - 3 + 2 * std::sin(x * 0.15), x + 1, kGround - 7, kLightGreen);
}

}  // namespace

void draw_bloq(Canvas& c)
{
    draw_sky(c);
    cloud(c, {{52, 30, 6}, {59, 26, 8}, {67, 30, 6}, {46, 33, 4}}, 35);
    cloud(c, {{8, 112, 6}, {15, 108, 8}, {23, 112, 5}}, 116);
    cloud(c, {{60, 168, 7}, {68, 163, 9}, {76, 168, 6}, {54, 171, 4}}, 174);
    cloud(c, {{6, 300, 5}, {12, 296, 7}, {19, 300, 5}}, 304);
    draw_balloon(c, 66, 112);
    draw_birds(c);
    draw_ground(c);
    // Blocks that already fell, lying on the lawn.
    draw_block(c, {10, 14, 12, 4, ' '}, kGround + 10);
    draw_block(c, {68, 16, 14, 2, '*'}, kGround + 14);
    draw_block(c, {62, 10, 10, 5, ' '}, kGround + 2);
    double bottom = kGround + 4;
    for (const Block& b : kTower) {
        draw_block(c, b, bottom);
        bottom -= b.h + kDepth * 0.5;
    }
    // A pennant flying from the top block.
    double top = bottom + kDepth * 0.5;
    const Block& last = kTower[sizeof kTower / sizeof kTower[0] - 1];
    double px = last.cx + 2;
    fill_rect(c, static_cast<int>(px), static_cast<int>(top - 22), static_cast<int>(px) + 1,
              static_cast<int>(top - 2), kLightGrey);
    fill_polygon(c, {{px + 1, top - 22}, {px + 13, top - 18}, {px + 1, top - 14}}, kLightRed);
    signature(c, 74, c.rows - 2, "-rc-", kWhite, kYellow);
}

}  // namespace artgen
