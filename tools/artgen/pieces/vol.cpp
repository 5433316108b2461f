// SPDX-License-Identifier: BSD-2-Clause
// XE-VOL4: a volcano in full eruption at night: a fountain of lava from the crater, bombs
// arcing out of it, a plume of ash boiling up lit red from below, and glowing rivers running
// down the black cone to the plain.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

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
    shade_box(
        c, 0, 0, kColumns, kPlain, [](int, int) { return true; },
        [](double x, double y) {
            double glow = std::exp(-std::hypot(x - kCraterX, (y - kCraterY) * 1.3) / 34);
            return 0.05 + 0.45 * glow + 0.1 * y / kPlain;
        },
        kGlow);
    stars(c, 0, 30, 20, 22);
}

struct Puff {
    double x, y, r;
    unsigned depth;  // drawing order: larger is nearer
};

// The column of ash: billows growing and leaning downwind as they climb, spreading into a
// broad head at the top of the picture.  Each billow is a ball; the nearer one wins where
// two overlap, so the column reads as a heap of rounded masses.
std::vector<Puff> plume_puffs()
{
    std::vector<Puff> puffs;
    // Rings of billows up the column: height, centre, half-width of the column there.
    for (int k = 0; k < 13; ++k) {
        double y = 108 - k * 9.0;
        double lean = 0.018 * (116 - y) * (116 - y) / 10;
        double cx = kCraterX + lean * 0.9 - 2;
        double half = 4 + k * 1.9 + (k > 11 ? (k - 11) * 3.0 : 0);
        int n = 2 + k / 4;
        for (int i = 0; i < n; ++i) {
            unsigned h = hash2(k, i, 4422);
            double f = n == 1 ? 0 : -1 + 2.0 * i / (n - 1);
            double x = cx + f * half + ((h % 7) - 3) * 0.6;
            double r = 7 + k * 0.75 + (h >> 8) % 4 - std::fabs(f) * 1.5;
            puffs.push_back({x, y + ((h >> 4) % 5) - 2.0 + std::fabs(f) * 3, r, (h >> 12) % 1000});
        }
    }
    std::sort(puffs.begin(), puffs.end(), [](const Puff& a, const Puff& b) { return a.depth < b.depth; });
    return puffs;
}

void draw_plume(Canvas& c)
{
    const std::vector<Puff> puffs = plume_puffs();
    // The nearest billow at a point, or null outside the plume.
    auto front = [&](double x, double y) -> const Puff* {
        for (auto it = puffs.rbegin(); it != puffs.rend(); ++it)
            if (std::hypot(x - it->x, y - it->y) < it->r) return &*it;
        return nullptr;
    };
    auto nearest = [&](double x, double y) {
        // Tone is taken at cell centres, which can fall just outside the billows.
        const Puff* p = front(x, y);
        if (p) return p;
        double best = 1e9;
        for (const Puff& q : puffs) {
            double d = std::hypot(x - q.x, y - q.y) - q.r;
            if (d < best) {
                best = d;
                p = &q;
            }
        }
        return p;
    };
    // The ramp runs from moonlit grey through the unlit black in the middle to the red of
    // the fire, so the line between the two lights always falls into shadow.
    const Ramp ramp = {kLightGrey, kDarkGrey, kBlack, kRed, kLightRed};
    shade(
        c, [&](int x, int y) { return front(x + 0.5, y + 0.5) != nullptr; },
        [&](double x, double y) {
            const Puff* p = nearest(x, y);
            double nx = (x - p->x) / p->r, ny = (y - p->y) / p->r;
            double r2 = nx * nx + ny * ny;
            if (r2 > 1) {
                nx /= std::sqrt(r2);
                ny /= std::sqrt(r2);
                r2 = 1;
            }
            double nz = std::sqrt(1 - r2);
            // The fire lights the undersides, less the higher the ash has climbed; a
            // faint moon picks out the tops of the billows from the upper left.
            double reach = std::exp(-(kCraterY - y) / 75);
            double fire = std::max(0.0, 0.9 * ny + 0.45 * nz) * (0.12 + 1.1 * reach);
            double moon = 0.1 + 0.6 * std::pow(std::max(0.0, -0.55 * nx - 0.6 * ny + 0.58 * nz), 1.6) *
                                    (1 - 0.8 * reach);
            // A billow's rim darkens where it lies over another: the fold between them.
            double d = std::sqrt(r2);
            bool over = false;
            for (const Puff& q : puffs) {
                if (&q == p) break;
                if (std::hypot(x - q.x, y - q.y) < q.r) {
                    over = true;
                    break;
                }
            }
            double fold = over && d > 0.72 ? (d - 0.72) / 0.28 : 0;
            fire *= 1 - 0.8 * fold;
            moon *= 1 - 0.9 * fold;
            return fire > moon ? 0.5 + 0.5 * std::min(1.0, fire) : 0.5 - 0.5 * std::min(1.0, moon);
        },
        ramp);
}

// Sparks carried up with the ash and blown downwind: a few glowing points, thicker close to
// the fire, over the sky and the plume alike.
void draw_embers(Canvas& c)
{
    for (int y = 2; y < static_cast<int>(kCraterY) / 2 + 2; ++y)
        for (int x = 0; x < kColumns; ++x) {
            double h = (kCraterY / 2 - y) / (kCraterY / 2);  // 0 at the crater, 1 at the top
            double centre = kCraterX + 14 * h * h;
            double spread = 8 + 30 * h;
            double dx = (x + 0.5 - centre) / spread;
            double density = 260 * std::exp(-dx * dx) * (1 - 0.75 * h);
            if (std::fabs(x + 0.5 - kCraterX - 1.5) < 4 && y > 36) continue;  // not on the fountain
            Cell under = cell_at(c, x, y);
            int top = pixel(c, x, 2 * y), bottom = pixel(c, x, 2 * y + 1);
            if (top != bottom || top == kDarkGrey || (under.ch != 0xDB && under.ch != ' ') ||
                fg_of(under) == kYellow || fg_of(under) == kWhite)
                continue;
            unsigned r = hash2(x, y, 2207);
            if (r % 1000 >= static_cast<unsigned>(density)) continue;
            int k = (r >> 10) % 6;
            static const std::uint8_t kGlyph[] = {0xFA, 0xF9, 0xF9, 0xFA, 0x07, 0xF9};
            int fg = h < 0.35 ? (k < 3 ? kYellow : kWhite) : (k < 4 ? kLightRed : kYellow);
            text_over(c, x, y, std::string(1, static_cast<char>(kGlyph[k])), fg);
        }
}

void draw_cone(Canvas& c)
{
    shade_box(
        c, 0, static_cast<int>(kCraterY) - 4, kColumns, kPlain + 2,
        [](int x, int y) { return y + 0.5 >= cone(x + 0.5); },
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
    static const River kRivers[] = {{36, 3.0, -0.45, 2.2},
                                    {44, 2.5, 0.5, 2.0},
                                    {39, 2.0, -0.15, 1.6},
                                    {42, 3.5, 0.22, 1.4},
                                    {35, 2.0, -0.8, 1.2}};
    for (const River& r : kRivers) {
        paint_box(c, 0, static_cast<int>(kCraterY), kColumns, pixel_height(c), [&](int x, int y) {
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
    shade_box(
        c, 20, 60, 60, static_cast<int>(kCraterY) + 4,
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
    static const double kBombs[][3] = {{-0.55, 2.4, 0.9}, {0.5, 2.6, 1.0},   {-0.9, 1.8, 1.3},
                                       {0.85, 2.0, 1.25}, {-0.25, 2.9, 0.7}, {0.3, 3.0, 0.75},
                                       {-1.2, 1.5, 1.6},  {1.1, 1.7, 1.5}};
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
    shade_box(
        c, 0, kPlain, kColumns, h, [](int, int) { return true; },
        [](double x, double y) {
            double crack = std::sin(x * 0.8 + y * 0.4) * std::sin(y * 1.3 - x * 0.2) > 0.5 ? 0.1 : 0;
            return 0.18 - 0.1 * (y - kPlain) / 40 + crack;
        },
        {kBlack, kDarkGrey, kRed});
    // Dead trees in silhouette along the edge of the flow.
    for (const auto& t :
         {Pt{8, kPlain + 20.0}, Pt{16, kPlain + 26.0}, Pt{68, kPlain + 18.0}, Pt{74, kPlain + 28.0}}) {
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
    draw_embers(c);
    signature(c, 58, c.rows - 2, "-xe-", kYellow, kLightRed);
}

}  // namespace artgen
