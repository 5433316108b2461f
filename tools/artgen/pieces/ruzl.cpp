// PI-RUZL: the ruin of a small temple at sunset: a broken pediment still riding on three
// fluted columns, a fourth snapped halfway, the fifth down in pieces in the grass, ivy
// climbing, cypresses and hills behind.
#include <cmath>

#include "tools/artgen/font.h"
#include "tools/artgen/pieces.h"
#include "tools/artgen/scenery.h"
#include "tools/artgen/shade.h"
#include "tools/artgen/shapes.h"

namespace artgen {

namespace {

constexpr int kStep = 204;             // top of the stylobate, where the columns stand
constexpr int kCapital = 84;           // top of the standing columns
constexpr double kShaft = 4.2;         // half width of a column shaft

const Ramp kStone = {kBlack, kBrown, kLightGrey, kWhite};

void draw_sky(Canvas& c)
{
    shade_box(c, 0, 0, kCols, 200, [](int, int) { return true; },
              [](double x, double y) {
                  double sun = std::exp(-std::hypot(x - 66, y - 150) / 30);
                  return 0.1 + 0.72 * std::pow(y / 200, 1.3) + 0.25 * sun;
              },
              {kBlue, kMagenta, kRed, kLightRed, kYellow});
    // Long thin clouds, lit from beneath by the low sun.
    static const double kClouds[][4] = {{44, 94, 36, 4.0}, {-4, 58, 34, 3.5}, {40, 36, 40, 3.5}, {52, 122, 26, 2.5}, {2, 20, 24, 2.5}};
    for (const auto& k : kClouds) {
        double x0 = k[0], yc = k[1], len = k[2], th = k[3];
        paint_box(c, static_cast<int>(x0), static_cast<int>(yc - th - 1), static_cast<int>(x0 + len), static_cast<int>(yc + th + 1),
                  [&](int x, int y) {
                      double u = (x + 0.5 - x0) / len;
                      double half = th * std::pow(std::sin(3.14159 * u), 0.6);
                      double d = y + 0.5 - yc - 1.5 * std::sin(u * 6);
                      if (std::fabs(d) > half) return -1;
                      if (d > half * 0.45) return static_cast<int>(kYellow);
                      return static_cast<int>(d > -half * 0.2 ? kLightRed : kMagenta);
                  });
    }
    fill_circle(c, 66, 150, 7, kYellow);
    fill_circle(c, 66, 150, 5, kWhite);
    // Far hills in violet layers.
    paint_box(c, 0, 120, kCols, 210, [](int x, int y) {
        double far = 160 + 8 * std::sin(x * 0.06 + 1) + 3 * std::sin(x * 0.2);
        double near = 178 + 6 * std::sin(x * 0.09 + 3);
        if (y + 0.5 >= near) return static_cast<int>(kBlue);
        if (y + 0.5 >= far) return static_cast<int>(kMagenta);
        return -1;
    });
    // Cypresses: tall dark flames against the hills.
    for (const auto& t : {Pt{4, 150}, Pt{9, 162}, Pt{75, 146}, Pt{60, 166}}) {
        double base = 206;
        shade(c,
              [&](int x, int y) {
                  double v = (y + 0.5 - t.y) / (base - t.y);
                  if (v < 0 || v > 1) return false;
                  double half = 3.2 * std::sin(3.14159 * std::pow(v, 0.6)) + 0.3;
                  return std::fabs(x + 0.5 - t.x) < half;
              },
              [&](double x, double) { return 0.3 + 0.15 * (x - t.x); }, {kBlack, kGreen});
    }
}

// A fluted column from its base up to top; the flutes are light and dark stripes down the
// shaft, lit from the sun on the right.
void column(Canvas& c, double cx, double top, bool capital, bool broken)
{
    shade_box(c, static_cast<int>(cx - 7), static_cast<int>(top) - 10, static_cast<int>(cx + 8), kStep,
              [&](int x, int y) {
                  double py = y + 0.5, px = x + 0.5;
                  if (py >= kStep - 6) return std::fabs(px - cx) < kShaft + 2;  // the base
                  if (broken) {
                      // A jagged break across the top of the shaft.
                      double edge = top + 3 * std::sin(px * 2.1) + 2 * (px - cx) / kShaft;
                      return py >= edge && std::fabs(px - cx) < kShaft;
                  }
                  return py >= top && std::fabs(px - cx) < kShaft + (py - top) * 0.004 * 0;
              },
              [&](double x, double y) {
                  double u = (x - cx) / (kShaft + 2);
                  double flute = std::cos((x - cx) * 2.2) > 0.55 ? -0.1 : 0;
                  double base = y >= kStep - 6 ? 0.05 : 0;
                  return 0.45 + 0.3 * u + flute + base - 0.1 * (y - top) / (kStep - top);
              },
              kStone);
    if (!capital) return;
    // Echinus and abacus: a cushion and a square slab on top.
    shade_box(c, static_cast<int>(cx - 8), static_cast<int>(top) - 8, static_cast<int>(cx + 9), static_cast<int>(top),
              [&](int x, int y) {
                  double py = y + 0.5, px = x + 0.5;
                  if (py < top - 4) return std::fabs(px - cx) < 7;
                  return std::fabs(px - cx) < 6 - (py - top + 4) * 0.4;
              },
              [&](double x, double y) { return 0.6 + 0.25 * (x - cx) / 7 - 0.15 * (y - top + 8) / 8; }, kStone);
}

void draw_temple(Canvas& c)
{
    // The stylobate: three steps, each a little lower and wider.
    for (int k = 0; k < 3; ++k) {
        double y0 = kStep + k * 7, x0 = 2 - k * 2, x1 = 78 + k * 2;
        shade_box(c, static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y0 + 7),
                  [](int, int) { return true; },
                  [&](double x, double y) { return (y - y0 < 2 ? 0.7 : 0.42) + 0.15 * (x - 40) / 40 - (static_cast<int>(x) % 13 == 0 ? 0.15 : 0); },
                  kStone);
    }
    column(c, 12, kCapital, true, false);
    column(c, 26, kCapital, true, false);
    column(c, 40, kCapital, true, false);
    column(c, 54, 130, false, true);
    column(c, 68, 190, false, true);
    // The architrave over the three standing columns, and what is left of the pediment, its
    // right end broken away.
    shade_box(c, 2, kCapital - 20, 50, kCapital - 8, [](int x, int y) { return x + 0.5 < 47 - (y < kCapital - 14 ? 0 : 0); },
              [](double x, double y) {
                  double band = y < kCapital - 14 ? 0.62 : 0.5;
                  return band + 0.1 * (x - 24) / 24 - (static_cast<int>(x) % 6 == 0 && y < kCapital - 14 ? 0.12 : 0);
              },
              kStone);
    std::vector<Pt> pediment = {{2, kCapital - 20}, {36, kCapital - 42}, {40, kCapital - 38}, {38, kCapital - 33},
                                {44, kCapital - 28}, {43, kCapital - 24}, {48, kCapital - 20}};
    shade(c, [&](int x, int y) { return in_polygon(pediment, x + 0.5, y + 0.5); },
          [](double x, double y) { return 0.5 + 0.1 * (x - 24) / 24 - 0.1 * (kCapital - 20 - y) / 22; }, kStone);
    // The tympanum recessed inside the pediment's frame.
    std::vector<Pt> tympanum = {{8, kCapital - 22}, {34, kCapital - 38}, {37, kCapital - 34}, {41, kCapital - 25}, {43, kCapital - 22}};
    shade(c, [&](int x, int y) { return in_polygon(tympanum, x + 0.5, y + 0.5); }, [](double, double) { return 0.3; }, kStone);
    // Ivy up the first column and over the architrave.
    for (int y = kStep - 6; y > kCapital - 20; y -= 2) {
        double x = 12 + 3.5 * std::sin(y * 0.3);
        plot(c, static_cast<int>(x), y, kGreen);
        if (y % 6 == 0) {
            plot(c, static_cast<int>(x) + 1, y, kLightGreen);
            plot(c, static_cast<int>(x) - 1, y + 1, kGreen);
        }
    }
    for (int x = 4; x < 18; x += 3) {
        int y = kCapital - 8 + static_cast<int>(4 * std::fabs(std::sin(x * 0.7)));
        line(c, x, kCapital - 9, x, y, x % 2 ? kGreen : kLightGreen);
    }
}

void draw_foreground(Canvas& c)
{
    int h = pixel_height(c);
    shade_box(c, 0, kStep + 21, kCols, h, [](int, int) { return true; },
              [](double x, double y) {
                  double blade = std::sin(x * 1.9 + y * 0.3) * std::sin(y * 1.1) > 0.4 ? 0.12 : 0;
                  return 0.5 - 0.3 * (y - kStep - 21) / 50 + blade;
              },
              {kBlack, kGreen, kBrown, kYellow});
    // Drums of the fallen column lying in the grass, each a short cylinder on its side.
    static const double kDrums[][3] = {{14, 250, 0}, {29, 252, 0.5}, {44, 250, 0}};
    for (const auto& d : kDrums) {
        double cx = d[0], cy = d[1];
        shade(c, [&](int x, int y) { return std::fabs(x + 0.5 - cx) < 6.5 && std::fabs(y + 0.5 - cy) < 7; },
              [&](double x, double y) {
                  double flute = std::cos((y - cy) * 2.4) > 0.6 ? -0.1 : 0;
                  return 0.5 - 0.3 * (y - cy) / 7 + flute + 0.05 * (x - cx) / 6;
              },
              kStone);
        shade(c, [&](int x, int y) { return in_ellipse(cx + 6.5, cy, 2.2, 7, x + 0.5, y + 0.5); },
              [&](double, double y) { return 0.75 - 0.2 * (y - cy) / 7; }, kStone);
    }
    // A capital tipped on its side.
    shade(c, [](int x, int y) { return x + 0.5 > 58 && x + 0.5 < 74 && y + 0.5 > 246 && y + 0.5 < 258; },
          [](double x, double y) { return 0.55 + 0.2 * (x - 66) / 8 - 0.2 * (y - 246) / 12; }, kStone);
    // Rubble.
    for (const auto& r : {Pt{6, 262}, Pt{52, 262}, Pt{56, 266}, Pt{36, 268}, Pt{70, 266}})
        fill_ellipse(c, r.x, r.y, 2.5, 1.5, kLightGrey);
}

}  // namespace

void draw_ruzl(Canvas& c)
{
    draw_sky(c);
    draw_temple(c);
    draw_foreground(c);
    text_over(c, 3, 3, "what the years left standing", kYellow);
    signature(c, 75, c.rows - 2, "pi!", kYellow, kWhite);
}

}  // namespace artgen
