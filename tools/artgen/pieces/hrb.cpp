// NX-HRB: a small harbour at night: a lighthouse on the point sweeping its beams over the
// water, the lit windows of the town along the quay, sailing boats at their moorings and a
// fishing boat close in, every light laid out again in the water.
#include <cmath>

#include "tools/artgen/font.h"
#include "tools/artgen/pieces.h"
#include "tools/artgen/scenery.h"
#include "tools/artgen/shade.h"
#include "tools/artgen/shapes.h"

namespace artgen {

namespace {

constexpr int kWater = 206;                      // the waterline along the far shore
constexpr double kLx = 64, kLampY = 78;          // lighthouse lantern
constexpr double kTowerTop = 86, kTowerFoot = 168;

const Ramp kNight = {kBlack, kBlue, kLightBlue};

void draw_sky(Canvas& c)
{
    shade_box(c, 0, 0, kCols, kWater, [](int, int) { return true; },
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
        shade(c,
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

void draw_shore(Canvas& c)
{
    // The rocky point under the lighthouse.
    shade_box(c, 36, 130, kCols, kWater + 4, [](int x, int y) { return x > 38 && y + 0.5 >= headland(x + 0.5); },
              [](double x, double y) {
                  double crag = std::sin(x * 0.7 + y * 0.3) * std::sin(y * 0.9 - x * 0.2);
                  return 0.3 + 0.15 * (crag > 0.3 ? 1 : 0) - 0.15 * (y - headland(x)) / 40 + 0.08 * (kLx - x) / 10;
              },
              {kBlack, kDarkGrey, kLightGrey});
    // The town along the quay on the left: gables and roofs, some windows lit.
    static const int kHouses[][4] = {{0, 186, 7, 0},  {7, 190, 6, 1},  {13, 184, 8, 0}, {21, 189, 6, 1},
                                     {27, 186, 7, 0}, {34, 191, 6, 1}, {40, 194, 6, 0}};
    for (const auto& hs : kHouses) {
        int x0 = hs[0], top = hs[1], w = hs[2];
        // Walls in the dark, lit faintly on the side facing the lighthouse.
        shade_box(c, x0, top, x0 + w, kWater, [](int, int) { return true; },
                  [&](double x, double) { return x > x0 + w - 1.5 ? 0.5 : hs[3] ? 0.25 : 0.12; }, {kBlack, kBlue, kLightBlue});
        fill_polygon(c, {{x0 - 0.5, top + 0.5}, {x0 + w / 2.0, top - w * 0.5}, {x0 + w + 0.5, top + 0.5}},
                     hs[3] ? kBlack : kRed);
        for (int wy = top + 3; wy < kWater - 4; wy += 6)
            for (int wx = x0 + 1; wx < x0 + w - 1; wx += 3)
                if (hash2(wx, wy, 5) % 3 != 0) plot(c, wx, wy, hash2(wx, wy, 6) % 4 ? kYellow : kBrown);
    }
    // The church tower.
    fill_rect(c, 16, 166, 20, 184, kBlack);
    fill_polygon(c, {{15.5, 167}, {18, 156}, {20.5, 167}}, kBlack);
    plot(c, 17, 172, kYellow);
    plot(c, 18, 172, kYellow);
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
    shade_box(c, 54, static_cast<int>(kTowerTop), 75, static_cast<int>(kTowerFoot),
              [](int x, int y) {
                  double t = (y + 0.5 - kTowerTop) / (kTowerFoot - kTowerTop);
                  return std::fabs(x + 0.5 - kLx) < 3.5 + 2.5 * t;
              },
              [](double x, double) { return 0.75 - 0.5 * (x - kLx + 4) / 9; }, {kBlack, kDarkGrey, kLightGrey, kWhite});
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
    shade_box(c, 0, kWater + 4, kCols, h, [](int x, int y) { return x >= 46 || y >= kWater + 4; },
              [&](double, double y) { return 0.28 - 0.22 * (y - kWater) / (h - kWater); }, kNight);
    shade_box(c, 46, kWater, kCols, kWater + 4, [](int, int) { return true; }, [](double, double) { return 0.3; }, kNight);
    struct Light {
        double x, y;
        int colour;
    };
    static const Light kLights[] = {{kLx, kLampY, kYellow}, {4, kWater - 10, kYellow},  {14, kWater - 10, kYellow},
                                    {24, kWater - 10, kYellow}, {34, kWater - 10, kYellow}, {44, kWater - 10, kYellow},
                                    {9, 190, kBrown}, {28, 188, kBrown}};
    for (const Light& l : kLights) {
        double top = kWater + 2, len = (kWater - l.y) * 1.5 + 30;
        paint_box(c, static_cast<int>(l.x) - 6, static_cast<int>(top), static_cast<int>(l.x) + 7,
                  static_cast<int>(top + len), [&](int x, int y) {
                      if (y % 2) return -1;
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
    std::vector<Pt> body = {{x - len / 2, water - depth}, {x + len / 2 + 2 * scale, water - depth - 1 * scale},
                            {x + len / 2 - 1 * scale, water}, {x - len / 2 + 1.5 * scale, water}};
    fill_polygon(c, body, hull);
    line(c, x - len / 2, water - depth, x + len / 2 + 2 * scale, water - depth - 1 * scale, kLightGrey);
    double top = water - depth - 34 * scale;
    fill_rect(c, static_cast<int>(x), static_cast<int>(top), static_cast<int>(x) + 1, static_cast<int>(water - depth), kLightGrey);
    line(c, x, top + 4 * scale, x + len / 2 + 2 * scale, water - depth - 1, kDarkGrey);  // forestay
    line(c, x, top + 4 * scale, x - len / 2, water - depth - 1, kDarkGrey);
    fill_rect(c, static_cast<int>(x - len * 0.35), static_cast<int>(water - depth - 3 * scale), static_cast<int>(x) + 1,
              static_cast<int>(water - depth - 1.5 * scale), kWhite);  // furled sail on the boom
    plot(c, static_cast<int>(x), static_cast<int>(top) - 1, kWhite);
    // The hull's reflection, broken.
    paint_box(c, static_cast<int>(x - len / 2), static_cast<int>(water), static_cast<int>(x + len / 2 + 3),
              static_cast<int>(water + depth * 2), [&](int px, int py) {
                  return py % 2 == 0 && std::fabs(px + 0.5 - x - std::sin(py) * 0.8) < len / 2 - (py - water) * 0.6
                             ? static_cast<int>(hull == kWhite ? kLightGrey : kBlue) : -1;
              });
    paint_box(c, static_cast<int>(x) - 2, static_cast<int>(water + depth * 2), static_cast<int>(x) + 3,
              static_cast<int>(water + 24 * scale), [&](int px, int py) {
                  return py % 3 == 0 && std::fabs(px + 0.5 - x - std::sin(py * 0.7) * 1.2) < 0.6 ? static_cast<int>(kDarkGrey) : -1;
              });
}

// The fishing boat close in: a broad hull, a wheelhouse with a lit window, a lamp on the mast.
void draw_fishing_boat(Canvas& c)
{
    int h = pixel_height(c);
    double water = h - 40;
    std::vector<Pt> hull = {{6, water - 16}, {60, water - 18}, {70, water - 22}, {64, water}, {14, water}};
    shade(c, [&](int x, int y) { return in_polygon(hull, x + 0.5, y + 0.5); },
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
        if (x + 0.5 > 14 + wob - t * 6 && x + 0.5 < 64 + wob - t * 4 && t < 0.5) return static_cast<int>(kBlue);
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
