// XE-VOL4: a volcano in full eruption at night: a fountain of lava from the crater, bombs
// arcing out of it, a plume of ash boiling up lit red from below, and glowing rivers running
// down the black cone to the plain.
#include <cmath>

#include "tools/artgen/font.h"
#include "tools/artgen/pieces.h"
#include "tools/artgen/scenery.h"
#include "tools/artgen/shade.h"
#include "tools/artgen/shapes.h"

namespace artgen {

namespace {

constexpr double kCraterX = 40, kCraterY = 132;
constexpr int kPlain = 236;

const Ramp kGlow = {kBlack, kRed, kLightRed, kYellow, kWhite};

double cone(double x)
{
    // Steep upper slopes flattening onto the plain, a notch at the crater.
    double d = std::fabs(x - kCraterX);
    double y = kCraterY + std::pow(std::max(0.0, d - 6), 1.18) * 1.25;
    if (d < 6) y = kCraterY + 1 + (6 - d) * 0.3;
    return std::min(y + 2 * std::sin(x * 0.7), static_cast<double>(kPlain));
}

void draw_sky(Canvas& c)
{
    shade_box(c, 0, 0, kCols, kPlain, [](int, int) { return true; },
              [](double x, double y) {
                  double glow = std::exp(-std::hypot(x - kCraterX, (y - kCraterY) * 1.3) / 34);
                  return 0.05 + 0.45 * glow + 0.1 * y / kPlain;
              },
              kGlow);
    stars(c, 0, 30, 20, 22);
}

void draw_plume(Canvas& c)
{
    struct Puff {
        double x, y, r;
    };
    // The column of ash: puffs growing and leaning downwind as they rise.
    static const Puff kPuffs[] = {
        {40, 104, 9}, {35, 92, 10}, {45, 88, 10}, {40, 76, 12}, {50, 70, 11}, {32, 66, 11}, {44, 56, 13}, {56, 50, 12},
        {30, 48, 12}, {42, 38, 14}, {58, 32, 13}, {26, 30, 11}, {48, 20, 14}, {66, 18, 11}, {34, 14, 12}, {16, 20, 9},
        {62, 4, 12},  {44, 2, 12},  {24, 0, 10},  {76, 8, 8},
    };
    auto best = [&](double x, double y) {
        // The puff the point stands deepest in; a point just outside them all (tone is
        // taken at cell centres, which can fall in a notch between puffs) gets the nearest.
        const Puff* b = nullptr;
        double depth = -1e9;
        for (const Puff& p : kPuffs) {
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
    shade(c, [&](int x, int y) { return inside(x + 0.5, y + 0.5); },
          [&](double x, double y) {
              const Puff* p = best(x, y);
              // Lit from the fire below: whatever faces downwards glows, measured as how
              // close the ash is to the plume's underside straight below it; the glow is
              // weaker the higher the ash has climbed.  Each puff also darkens to its top.
              int below = 0;
              while (below < 14 && inside(x, y + below + 1)) ++below;
              double reach = 0.35 + 0.65 * std::exp(-(kCraterY - y) / 45);
              double puff = 0.1 * sphere_light((x - p->x) / p->r, (y - p->y) / p->r, 0.0, 0.6);
              double d = std::hypot(x - p->x, y - p->y) / p->r;
              double rim = y > p->y && d > 0.6 ? 0.35 * (d - 0.6) / 0.4 * (y - p->y) / p->r : 0;
              return 0.08 + puff + (0.75 * std::exp(-below / 5.0) + rim) * reach;
          },
          {kBlack, kDarkGrey, kRed, kLightRed});
}

void draw_cone(Canvas& c)
{
    shade_box(c, 0, static_cast<int>(kCraterY) - 4, kCols, kPlain + 2, [](int x, int y) { return y + 0.5 >= cone(x + 0.5); },
              [](double x, double y) {
                  // Ridges running down the slopes, the near side of each catching the glow.
                  double ridge = std::sin((x - kCraterX) * 0.5 + (y - kCraterY) * 0.05);
                  double glow = 0.2 * std::exp(-(y - cone(x)) / 6);
                  return 0.08 + (ridge > 0.6 ? 0.08 : 0) + glow;
              },
              {kBlack, kDarkGrey, kRed});
    // Rivers of lava: bright cores with dark crusted edges, wandering down the flanks.
    struct River {
        double x0, wiggle, drift, width;
    };
    static const River kRivers[] = {{36, 3.0, -0.45, 2.2}, {44, 2.5, 0.5, 2.0}, {39, 2.0, -0.15, 1.6}, {42, 3.5, 0.22, 1.4}, {35, 2.0, -0.8, 1.2}};
    for (const River& r : kRivers) {
        paint_box(c, 0, static_cast<int>(kCraterY), kCols, pixel_height(c), [&](int x, int y) {
            double t = (y + 0.5 - kCraterY);
            double rx = r.x0 + r.drift * t + r.wiggle * std::sin(t * 0.12 + r.x0);
            double d = std::fabs(x + 0.5 - rx);
            double w = r.width * (0.8 + 0.4 * t / 100);
            if (y + 0.5 < cone(x + 0.5) + 1) return -1;
            w *= y > kPlain ? 1 + (y - kPlain) * 0.04 : 1;  // spreading once it reaches the flat
            if (d < w * 0.4) return static_cast<int>(t < 40 ? kWhite : kYellow);
            if (d < w * 0.8) return static_cast<int>(kYellow);
            if (d < w * 1.2) return static_cast<int>(kLightRed);
            if (d < w * 1.6) return static_cast<int>(kRed);
            return -1;
        });
    }
}

void draw_fountain(Canvas& c)
{
    // The fountain: a spray widening as it rises from the crater.
    shade_box(c, 20, 60, 60, static_cast<int>(kCraterY) + 4,
              [](int x, int y) {
                  double h = kCraterY + 2 - (y + 0.5);
                  if (h < 0 || h > 56) return false;
                  double half = 1.5 + h * 0.16 + 1.5 * std::sin(h * 0.5 + x);
                  return std::fabs(x + 0.5 - kCraterX - 1.5 * std::sin(h * 0.13)) < half;
              },
              [](double x, double y) {
                  double h = kCraterY + 2 - y;
                  double half = 1.5 + h * 0.16;
                  double core = 1 - std::fabs(x - kCraterX) / half;
                  return 0.45 + 0.55 * core - 0.4 * h / 56;
              },
              kGlow);
    // Bombs thrown out on arcs, each with a short trail.
    static const double kBombs[][3] = {{-0.55, 2.4, 0.9}, {0.5, 2.6, 1.0}, {-0.9, 1.8, 1.3}, {0.85, 2.0, 1.25}, {-0.25, 2.9, 0.7},
                                       {0.3, 3.0, 0.75}, {-1.2, 1.5, 1.6}, {1.1, 1.7, 1.5}};
    for (const auto& b : kBombs) {
        double vx = b[0] * 11, vy = b[1] * 11, tend = b[2] * 3;
        for (int k = 0; k <= 30; ++k) {
            double t = tend * k / 30;
            double x = kCraterX + vx * t, y = kCraterY - 6 - vy * t + 6 * t * t;
            int col = k > 26 ? kWhite : k > 20 ? kYellow : k > 12 ? kLightRed : kRed;
            if (k % 2 == 0 || k > 20) plot(c, static_cast<int>(x), static_cast<int>(y), col);
        }
    }
}

void draw_plain(Canvas& c)
{
    int h = pixel_height(c);
    shade_box(c, 0, kPlain, kCols, h, [](int, int) { return true; },
              [](double x, double y) {
                  double crack = std::sin(x * 0.8 + y * 0.4) * std::sin(y * 1.3 - x * 0.2) > 0.5 ? 0.1 : 0;
                  return 0.18 - 0.1 * (y - kPlain) / 40 + crack;
              },
              {kBlack, kDarkGrey, kRed});
    // Dead trees in silhouette along the edge of the flow.
    for (const auto& t : {Pt{8, kPlain + 20.0}, Pt{16, kPlain + 26.0}, Pt{68, kPlain + 18.0}, Pt{74, kPlain + 28.0}}) {
        line(c, t.x, t.y, t.x, t.y - 16, kBlack);
        line(c, t.x, t.y - 10, t.x - 4, t.y - 15, kBlack);
        line(c, t.x, t.y - 7, t.x + 3, t.y - 12, kBlack);
        line(c, t.x, t.y - 13, t.x + 2, t.y - 18, kBlack);
    }
}

}  // namespace

void draw_vol(Canvas& c)
{
    draw_sky(c);
    draw_plume(c);
    draw_plain(c);
    draw_cone(c);
    draw_fountain(c);
    signature(c, 58, c.rows - 2, "-xe-", kYellow, kLightRed);
}

}  // namespace artgen
