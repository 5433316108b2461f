// SPDX-License-Identifier: BSD-2-Clause
// NX-HRB: a small harbour at night: a lighthouse on the point sweeping its beams over the
// water, the lit windows of the town along the quay, sailing boats at their moorings and a
// fishing boat close in, every light laid out again in the water.
#include <cmath>
#include <vector>

#include "tools/artgen/font.h"
#include "tools/artgen/pieces.h"
#include "tools/artgen/scenery.h"
#include "tools/artgen/shade.h"
#include "tools/artgen/shapes.h"

namespace artgen {

namespace {

constexpr int kWater = 206;              // the waterline along the far shore
constexpr double kLx = 64, kLampY = 78;  // lighthouse lantern
constexpr double kTowerTop = 86, kTowerFoot = 168;

const Ramp kNight = {kBlack, kBlue, kLightBlue};

void draw_sky(Canvas& c)
{
    shade_box(
        c, 0, 0, kColumns, kWater, [](int, int) { return true; },
        [](double x, double y) {
            double glow = 0.25 * std::exp(-std::hypot(x - kLx, y - kLampY) / 10);
            return 0.32 * std::pow(y / kWater, 1.5) + glow;
        },
        kNight);
    stars(c, 0, 60, 28, 12);
    // A small moon, high on the left.
    fill_circle(c, 14, 24, 5, kLightGrey);
    fill_circle(c, 13, 23, 4, kWhite);
    fill_circle(c, 15.5, 25.5, 1.2, kLightGrey);
    // The lighthouse beams: two wedges of pale light reaching out over the harbour.
    for (double dir : {3.3, 0.15}) {
        shade(
            c,
            [&](int x, int y) {
                double a = std::atan2(y + 0.5 - kLampY, x + 0.5 - kLx);
                double d = std::hypot(x + 0.5 - kLx, y + 0.5 - kLampY);
                double diff = std::remainder(a - dir, 2 * 3.14159265);
                return d > 3 && std::fabs(diff) < 0.07 + 0.4 / d && y < kWater;
            },
            [&](double x, double y) { return 0.95 - std::hypot(x - kLx, y - kLampY) / 90; },
            {kBlue, kLightBlue, kYellow, kWhite});
    }
}

double headland(double x) { return 170 - 22 * std::exp(-std::pow((x - 70) / 14, 2)) + 2 * std::sin(x * 0.9); }

// The town climbs the slope behind the quay in three rows, the far ones smaller and darker,
// each house a lit front, a shadowed side and a roof catching the moon on its left slope.
struct House {
    int x0, base, w, h;  // wall box: [x0, x0 + w) x [base - h, base)
    int row;             // 0 far, 1 middle, 2 on the quay
    int roof;            // 0 gable end on, 1 ridge along the street
};

const std::vector<House>& town()
{
    static const std::vector<House> houses = {
        {1, 160, 6, 8, 0, 1},   {8, 158, 5, 8, 0, 0},   {24, 163, 6, 8, 0, 1},  {31, 166, 5, 7, 0, 0},
        {37, 170, 5, 7, 0, 1},  {-1, 182, 8, 12, 1, 1}, {8, 184, 6, 12, 1, 0},  {20, 183, 7, 11, 1, 1},
        {28, 186, 6, 11, 1, 0}, {35, 188, 7, 10, 1, 1}, {0, 206, 9, 16, 2, 0},  {9, 206, 8, 13, 2, 1},
        {17, 206, 7, 17, 2, 0}, {24, 206, 9, 14, 2, 1}, {33, 206, 6, 15, 2, 0}, {39, 206, 7, 12, 2, 1},
    };
    return houses;
}

bool window_lit(int x, int y) { return hash2(x, y, 5) % 5 < 3; }

void draw_house(Canvas& c, const House& hs)
{
    int top = hs.base - hs.h, x1 = hs.x0 + hs.w;
    // Walls: the front a little lighter the nearer the row; the right end, facing away from
    // the moon, in shadow.
    double front = 0.3 + 0.06 * hs.row;
    shade_box(
        c, hs.x0, top, x1, hs.base, [](int, int) { return true; },
        [&](double x, double y) {
            double t = x > x1 - 1.5 ? front * 0.4 : front;
            return t - 0.06 * (y - top) / hs.h;  // darker toward the street
        },
        {kBlack, kBlue, kLightBlue});
    int roof = hs.row == 0 ? kBlack : (hs.x0 * 7 + hs.base) % 3 == 0 ? kBrown : kRed;
    int lit = hs.row == 0 ? kBlue : roof == kBrown ? kYellow : kLightRed;
    if (hs.roof == 0) {
        double peak = top - hs.w * 0.6;
        fill_polygon(c, {{hs.x0 - 0.6, top + 0.5}, {hs.x0 + hs.w / 2.0, peak}, {x1 + 0.6, top + 0.5}}, roof);
        line(c, hs.x0 - 0.3, top, hs.x0 + hs.w / 2.0 - 0.5, peak + 0.5, lit);
    } else {
        double rh = 3 + hs.row;
        fill_polygon(
            c,
            {{hs.x0 - 1.0, top + 0.5}, {hs.x0 + 1.5, top - rh}, {x1 - 1.5, top - rh}, {x1 + 1.0, top + 0.5}},
            roof);
        line(c, hs.x0 + 1.5, top - rh, x1 - 2, top - rh, lit);  // the ridge in the moonlight
        int chim = hs.x0 + hs.w - 3;
        fill_rect(c, chim, static_cast<int>(top - rh - 3), chim + 1, static_cast<int>(top - rh), kBlack);
    }
    // Windows: one cell each on the near rows, single points far off; most of them lit.
    int step = hs.row == 0 ? 2 : 3;
    for (int wy = top + 2; wy + 2 < hs.base - (hs.row == 2 ? 3 : 1); wy += hs.row == 0 ? 3 : 5)
        for (int wx = hs.x0 + 1; wx < x1 - 1; wx += step) {
            int col = window_lit(wx, wy) ? (hash2(wx, wy, 6) % 4 ? kYellow : kBrown) : kBlack;
            plot(c, wx, wy, col);
            if (hs.row > 0) plot(c, wx, wy + 1, col == kYellow && hs.row == 1 ? kBrown : col);
        }
    if (hs.row == 2)
        fill_rect(c, hs.x0 + hs.w / 2, hs.base - 4, hs.x0 + hs.w / 2 + 1, hs.base, kBlack);  // door
}

void draw_town(Canvas& c)
{
    // The hill the town is built on, dark against the sky.
    shade_box(
        c, 0, 140, 46, kWater,
        [](int x, int y) { return y + 0.5 > 152 - 8 * std::exp(-std::pow((x - 14) / 10.0, 2)) + 0.4 * x; },
        [](double, double) { return 0.25; }, {kBlack, kBlue});
    const auto& houses = town();
    for (int row = 0; row < 3; ++row) {
        if (row == 1) {
            // The church stands between the far row and the middle one.
            fill_rect(c, 16, 150, 20, 178, kBlack);
            fill_polygon(c, {{15.5, 151}, {18, 136}, {20.5, 151}}, kBlack);
            line(c, 16, 150, 17.6, 137, kBlue);
            plot(c, 17, 158, kYellow);
            plot(c, 18, 158, kYellow);
        }
        for (const House& hs : houses)
            if (hs.row == row) draw_house(c, hs);
    }
}

void draw_shore(Canvas& c)
{
    // The rocky point under the lighthouse.
    shade_box(
        c, 36, 130, kColumns, kWater + 4, [](int x, int y) { return x > 38 && y + 0.5 >= headland(x + 0.5); },
        [](double x, double y) {
            double crag = std::sin(x * 0.7 + y * 0.3) * std::sin(y * 0.9 - x * 0.2);
            return 0.3 + 0.15 * (crag > 0.3 ? 1 : 0) - 0.15 * (y - headland(x)) / 40 + 0.08 * (kLx - x) / 10;
        },
        {kBlack, kDarkGrey, kLightGrey});
    draw_town(c);
    // The quay wall and a line of lamps.
    fill_rect(c, 0, kWater, 46, kWater + 4, kDarkGrey);
    fill_rect(c, 0, kWater, 46, kWater + 1, kLightGrey);
    for (int x = 4; x < 46; x += 10) {
        fill_rect(c, x, kWater - 9, x + 1, kWater, kDarkGrey);
        plot(c, x, kWater - 10, kYellow);
    }
}

void draw_lighthouse(Canvas& c)
{
    // A tapering tower in red and white bands, lit from the left.
    shade_box(
        c, 54, static_cast<int>(kTowerTop), 75, static_cast<int>(kTowerFoot),
        [](int x, int y) {
            double t = (y + 0.5 - kTowerTop) / (kTowerFoot - kTowerTop);
            return std::fabs(x + 0.5 - kLx) < 3.5 + 2.5 * t;
        },
        [](double x, double) { return 0.75 - 0.5 * (x - kLx + 4) / 9; },
        {kBlack, kDarkGrey, kLightGrey, kWhite});
    paint_box(c, 54, static_cast<int>(kTowerTop), 75, static_cast<int>(kTowerFoot), [&](int x, int y) {
        double t = (y + 0.5 - kTowerTop) / (kTowerFoot - kTowerTop);
        double half = 3.5 + 2.5 * t;
        if (std::fabs(x + 0.5 - kLx) >= half) return -1;
        if ((y - static_cast<int>(kTowerTop)) % 20 >= 10) return -1;
        return static_cast<int>(x + 0.5 < kLx ? kLightRed : kRed);
    });
    // Door and a small window.
    fill_rect(c, 63, 160, 66, kTowerFoot, kBlack);
    plot(c, 64, 120, kYellow);
    // Gallery, lantern and cap.
    fill_rect(c, 58, static_cast<int>(kTowerTop) - 1, 71, static_cast<int>(kTowerTop) + 1, kDarkGrey);
    fill_rect(c, 60, 74, 69, static_cast<int>(kTowerTop) - 1, kYellow);
    fill_rect(c, 62, 75, 67, static_cast<int>(kTowerTop) - 2, kWhite);
    for (int x = 60; x < 69; x += 3) fill_rect(c, x, 74, x + 1, static_cast<int>(kTowerTop) - 1, kDarkGrey);
    fill_polygon(c, {{59, 74.5}, {64.5, 67}, {70, 74.5}}, kRed);
    plot(c, 64, 66, kDarkGrey);
}

// Everything bright above the waterline comes back as a wavering streak below it.
void draw_water(Canvas& c)
{
    int h = pixel_height(c);
    shade_box(
        c, 0, kWater + 4, kColumns, h, [](int x, int y) { return x >= 46 || y >= kWater + 4; },
        [&](double, double y) { return 0.28 - 0.22 * (y - kWater) / (h - kWater); }, kNight);
    shade_box(
        c, 46, kWater, kColumns, kWater + 4, [](int, int) { return true; },
        [](double, double) { return 0.3; }, kNight);
    struct Light {
        double x, y;
        int colour;
    };
    std::vector<Light> lights = {{kLx, kLampY, kYellow},     {4, kWater - 10, kYellow},
                                 {14, kWater - 10, kYellow}, {24, kWater - 10, kYellow},
                                 {34, kWater - 10, kYellow}, {44, kWater - 10, kYellow}};
    // The lit windows of the houses on the quay, each laid out again as a dimmer streak.
    for (const House& hs : town()) {
        if (hs.row != 2) continue;
        for (int wx = hs.x0 + 1; wx < hs.x0 + hs.w - 1; wx += 3)
            if (wx != 4 && wx != 14 && wx != 24 && wx != 34 && window_lit(wx, hs.base - hs.h + 2)) {
                lights.push_back({wx + 0.5, hs.base - 30.0, kBrown});
                break;
            }
    }
    for (const Light& l : lights) {
        double top = kWater + 2, len = (kWater - l.y) * 1.5 + 30;
        paint_box(c, static_cast<int>(l.x) - 6, static_cast<int>(top), static_cast<int>(l.x) + 7,
                  static_cast<int>(top + len), [&](int x, int y) {
                      if (y % 2 || (x < 46 && y < kWater + 4)) return -1;  // not on the quay
                      double t = (y - top) / len;
                      double wob = 2.2 * std::sin(y * 0.8 + l.x) * (0.3 + t);
                      double half = 0.6 + 1.6 * t * (1 - t) * 2;
                      if (std::fabs(x + 0.5 - l.x - wob) > half) return -1;
                      if (std::sin(y * 1.9 + l.x * 3) > 0.55) return -1;
                      return t < 0.5 ? l.colour : static_cast<int>(kBrown);
                  });
    }
}

// A sailing boat at its mooring: hull, mast, furled sail and a riding light.
void draw_sailboat(Canvas& c, double x, double water, double scale, int hull)
{
    double len = 14 * scale, depth = 3.5 * scale;
    std::vector<Pt> body = {{x - len / 2, water - depth},
                            {x + len / 2 + 2 * scale, water - depth - 1 * scale},
                            {x + len / 2 - 1 * scale, water},
                            {x - len / 2 + 1.5 * scale, water}};
    fill_polygon(c, body, hull);
    line(c, x - len / 2, water - depth, x + len / 2 + 2 * scale, water - depth - 1 * scale, kLightGrey);
    double top = water - depth - 34 * scale;
    fill_rect(c, static_cast<int>(x), static_cast<int>(top), static_cast<int>(x) + 1,
              static_cast<int>(water - depth), kLightGrey);
    line(c, x, top + 4 * scale, x + len / 2 + 2 * scale, water - depth - 1, kDarkGrey);  // forestay
    line(c, x, top + 4 * scale, x - len / 2, water - depth - 1, kDarkGrey);
    fill_rect(c, static_cast<int>(x - len * 0.35), static_cast<int>(water - depth - 3 * scale),
              static_cast<int>(x) + 1, static_cast<int>(water - depth - 1.5 * scale),
              kWhite);  // furled sail on the boom
    plot(c, static_cast<int>(x), static_cast<int>(top) - 1, kWhite);
    // The hull's reflection, broken.
    paint_box(c, static_cast<int>(x - len / 2), static_cast<int>(water), static_cast<int>(x + len / 2 + 3),
              static_cast<int>(water + depth * 2), [&](int px, int py) {
                  return py % 2 == 0 &&
                                 std::fabs(px + 0.5 - x - std::sin(py) * 0.8) < len / 2 - (py - water) * 0.6
                             ? static_cast<int>(hull == kWhite ? kLightGrey : kBlue)
                             : -1;
              });
    paint_box(c, static_cast<int>(x) - 2, static_cast<int>(water + depth * 2), static_cast<int>(x) + 3,
              static_cast<int>(water + 24 * scale), [&](int px, int py) {
                  return py % 3 == 0 && std::fabs(px + 0.5 - x - std::sin(py * 0.7) * 1.2) < 0.6
                             ? static_cast<int>(kDarkGrey)
                             : -1;
              });
}

// The fishing boat close in: a broad hull, a wheelhouse with a lit window, a lamp on the mast.
void draw_fishing_boat(Canvas& c)
{
    int h = pixel_height(c);
    double water = h - 40;
    std::vector<Pt> hull = {{6, water - 16}, {60, water - 18}, {70, water - 22}, {64, water}, {14, water}};
    shade(
        c, [&](int x, int y) { return in_polygon(hull, x + 0.5, y + 0.5); },
        [&](double x, double y) { return 0.55 - 0.3 * (y - water + 18) / 18 + 0.1 * (x < 30 ? 1 : 0); },
        {kBlack, kBlue, kCyan, kLightCyan});
    line(c, 6, water - 16, 70, water - 22, kWhite);
    line(c, 10, water - 9, 66, water - 12, kRed);
    // Name on the bow.
    text_over(c, 48, static_cast<int>(water - 13) / 2, "QV7", kWhite);
    fill_rect(c, 18, static_cast<int>(water - 32), 34, static_cast<int>(water - 17), kLightGrey);
    fill_rect(c, 18, static_cast<int>(water - 33), 35, static_cast<int>(water - 31), kRed);
    fill_rect(c, 21, static_cast<int>(water - 28), 25, static_cast<int>(water - 23), kYellow);
    fill_rect(c, 27, static_cast<int>(water - 28), 31, static_cast<int>(water - 23), kYellow);
    fill_rect(c, 44, static_cast<int>(water - 62), 45, static_cast<int>(water - 18), kLightGrey);
    line(c, 44, water - 52, 64, water - 21, kDarkGrey);
    line(c, 44, water - 52, 26, water - 33, kDarkGrey);
    fill_circle(c, 44.5, water - 63, 1.5, kYellow);
    // Reflection of the hull and its lights.
    paint_box(c, 6, static_cast<int>(water), 72, h, [&](int x, int y) {
        if (y % 2) return -1;
        double t = (y - water) / 40;
        double wob = 1.5 * std::sin(y * 0.9);
        if (x + 0.5 > 14 + wob - t * 6 && x + 0.5 < 64 + wob - t * 4 && t < 0.5)
            return static_cast<int>(kBlue);
        if (std::fabs(x + 0.5 - 23 - wob) < 2 && std::sin(y * 1.3) > -0.2) return static_cast<int>(kBrown);
        if (std::fabs(x + 0.5 - 29 - wob) < 2 && std::sin(y * 1.1) > 0) return static_cast<int>(kBrown);
        return -1;
    });
}

}  // namespace

void draw_hrb(Canvas& c)
{
    draw_sky(c);
    draw_shore(c);
    draw_lighthouse(c);
    draw_water(c);
    draw_sailboat(c, 30, 246, 1.0, kWhite);
    draw_sailboat(c, 56, 236, 0.7, kRed);
    draw_sailboat(c, 12, 262, 1.15, kLightGrey);
    draw_fishing_boat(c);
    text_over(c, 30, 4, "h a r b o u r   a t   n i g h t", kLightBlue);
    signature(c, 75, c.rows - 2, "nx!", kYellow, kLightBlue);
}

}  // namespace artgen
