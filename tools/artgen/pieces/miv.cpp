// SPDX-License-Identifier: BSD-2-Clause
// UH-MIV3: a memento: a skull crowned and garlanded with roses, marigolds and small blue
// flowers, between two ribbons that carry the motto.
#include <cmath>

#include "tools/artgen/font.h"
#include "tools/artgen/pieces.h"
#include "tools/artgen/scenery.h"
#include "tools/artgen/shade.h"
#include "tools/artgen/shapes.h"

namespace artgen {

namespace {

constexpr double kCx = 40, kCy = 148;  // centre of the cranium

const Ramp kBone = {kBlack, kDarkGrey, kLightGrey, kWhite};
const Ramp kLeaf = {kBlack, kGreen, kLightGreen};

bool in_socket(double x, double y, int side)
{
    double ex = x - (kCx + side * 11), ey = y - 158;
    // Rounded, a little squarer on the outer top corner.
    return std::hypot(ex / 8.5, ey / (ey < 0 ? 7.5 : 6.5)) < 1;
}
bool in_nose(double x, double y)
{
    return y > 168 && y < 180 && std::fabs(x - kCx) < 0.3 + (y - 168) * 0.3 && std::fabs(x - kCx) < 3.4;
}

bool in_skull(double x, double y)
{
    double dx = x - kCx;
    bool cranium = std::hypot(dx / 28, (y - kCy) / 30) < 1 && y < 168;
    // Cheekbones and upper jaw: a shield narrowing to the teeth.
    double w = y < 168 ? 27 : y < 184 ? 27 - (y - 168) * 0.45 : 19;
    bool face = y >= 150 && y < 190 && std::fabs(dx) < w;
    // The lower jaw, hung a little open.
    double jw = 19 - std::max(0.0, y - 200) * 0.6;
    bool jaw = y >= 192 && y < 212 && std::fabs(dx) < jw;
    return cranium || face || jaw;
}

void draw_background(Canvas& c)
{
    shade(
        c, [](int, int) { return true; },
        [&](double x, double y) { return 0.45 * std::exp(-std::hypot(x - kCx, (y - 160) * 0.7) / 40); },
        {kBlack, kMagenta});
}

void draw_skull(Canvas& c)
{
    shade(
        c, [](int x, int y) { return in_skull(x + 0.5, y + 0.5); },
        [](double x, double y) {
            double l = sphere_light((x - kCx) / 30, (y - kCy - 8) / 42, -0.45, -0.5);
            // Shadow gathers round the sockets, under the cheekbones and at the temples.
            double occl = 0;
            for (int side : {-1, 1}) {
                double d = std::hypot((x - kCx - side * 11) / 8.5, (y - 158) / 7) - 1;
                occl += 0.35 * std::exp(-std::max(0.0, d) * 3);
                occl += 0.3 * std::exp(-std::hypot(x - kCx - side * 22, y - 178) / 4);
            }
            if (y >= 190 && y < 192) occl += 0.5;
            if (y > 196) occl += 0.15;
            return 0.2 + 0.85 * l - occl;
        },
        kBone);
    // Sockets and nose: black, with a faint glint deep in one socket.
    paint(c, [](int x, int y) {
        double px = x + 0.5, py = y + 0.5;
        if (in_socket(px, py, -1) || in_socket(px, py, 1) || in_nose(px, py)) return static_cast<int>(kBlack);
        return -1;
    });
    // Teeth: upper and lower rows, each tooth a small block with dark gaps.
    for (int row = 0; row < 2; ++row) {
        double y0 = row == 0 ? 182 : 192, y1 = row == 0 ? 190 : 199;
        paint_box(c, 20, static_cast<int>(y0), 60, static_cast<int>(y1), [&](int x, int y) {
            double dx = x + 0.5 - kCx;
            if (std::fabs(dx) > 13) return -1;
            int tooth = static_cast<int>(std::floor((dx + 13) / 3.25));
            double in = dx + 13 - tooth * 3.25;
            if (in < 0.7) return static_cast<int>(kDarkGrey);
            bool edge = row == 0 ? y + 0.5 > y1 - 1.5 : y + 0.5 < y0 + 1.5;
            return static_cast<int>(edge ? kLightGrey : (dx < 0 ? kWhite : kLightGrey));
        });
    }
    // A crack across the crown.
    static const Pt kCrack[] = {{30, 121}, {33, 126}, {31, 130}, {35, 135}, {34, 139}};
    for (int i = 0; i + 1 < 5; ++i)
        line(c, kCrack[i].x, kCrack[i].y, kCrack[i + 1].x, kCrack[i + 1].y, kDarkGrey);
}

// A rose: a round bloom wound with a spiral of darker petal edges.
void rose(Canvas& c, double x, double y, double r)
{
    shade(
        c, [&](int px, int py) { return std::hypot(px + 0.5 - x, py + 0.5 - y) <= r; },
        [&](double px, double py) {
            double dx = px - x, dy = py - y, d = std::hypot(dx, dy);
            double a = std::atan2(dy, dx);
            double spiral = std::sin(a * 1.0 + d * 2.2);
            return 0.35 + 0.35 * sphere_light(dx / r, dy / r) + (spiral > 0.55 ? -0.3 : 0);
        },
        {kBlack, kRed, kLightRed, kWhite});
}

// A marigold: a ring of rounded petals round a darker heart.
void marigold(Canvas& c, double x, double y, double r)
{
    shade(
        c,
        [&](int px, int py) {
            double dx = px + 0.5 - x, dy = py + 0.5 - y;
            return std::hypot(dx, dy) <= r * (0.82 + 0.18 * std::cos(std::atan2(dy, dx) * 9));
        },
        [&](double px, double py) {
            double d = std::hypot(px - x, py - y) / r;
            return d < 0.3 ? 0.2 : 0.45 + 0.4 * d + 0.15 * sphere_light((px - x) / r, (py - y) / r);
        },
        {kBlack, kBrown, kYellow, kWhite});
}

// A little five-petalled blue flower with a yellow eye.
void forget_me_not(Canvas& c, double x, double y)
{
    for (int k = 0; k < 5; ++k) {
        double a = k * 2 * 3.14159 / 5 - 1.5;
        fill_circle(c, x + 1.6 * std::cos(a), y + 1.6 * std::sin(a), 1.2, kLightBlue);
    }
    plot(c, static_cast<int>(x), static_cast<int>(y), kYellow);
}

void leaf(Canvas& c, double x, double y, double angle, double len)
{
    double ux = std::cos(angle), uy = std::sin(angle);
    shade(
        c,
        [&](int px, int py) {
            double dx = px + 0.5 - x, dy = py + 0.5 - y;
            double along = dx * ux + dy * uy, across = -dx * uy + dy * ux;
            if (along < 0 || along > len) return false;
            double t = along / len;
            return std::fabs(across) < len * 0.28 * std::sin(3.14159 * t);
        },
        [&](double px, double py) {
            double dx = px - x, dy = py - y;
            double across = -dx * uy + dy * ux;
            return across < 0 ? 0.75 : 0.4;  // two halves either side of the vein
        },
        kLeaf);
}

void draw_flowers(Canvas& c)
{
    // The crown: leaves first, then blooms laid round the top of the skull.
    static const double kCrownLeaves[][4] = {{14, 122, -2.4, 12}, {66, 122, -0.7, 12}, {22, 110, -2.0, 10},
                                             {58, 110, -1.1, 10}, {40, 104, -1.57, 9}, {30, 106, -2.6, 9},
                                             {50, 106, -0.5, 9}};
    for (const auto& l : kCrownLeaves) leaf(c, l[0], l[1], l[2], l[3]);
    rose(c, 40, 114, 7);
    rose(c, 24, 122, 6);
    rose(c, 56, 122, 6);
    marigold(c, 32, 112, 5);
    marigold(c, 48, 112, 5);
    marigold(c, 13, 132, 5);
    marigold(c, 67, 132, 5);
    for (const auto& p : {Pt{18, 114}, Pt{62, 114}, Pt{36, 104}, Pt{45, 104}, Pt{8, 126}, Pt{72, 126}})
        forget_me_not(c, p.x, p.y);
    // The garland below the jaw.
    static const double kLowLeaves[][4] = {{20, 214, 2.6, 13}, {60, 214, 0.5, 13}, {10, 206, 2.2, 11},
                                           {70, 206, 0.9, 11}, {30, 226, 2.0, 10}, {50, 226, 1.1, 10}};
    for (const auto& l : kLowLeaves) leaf(c, l[0], l[1], l[2], l[3]);
    rose(c, 18, 212, 8);
    rose(c, 62, 212, 8);
    rose(c, 40, 222, 7);
    marigold(c, 29, 224, 5.5);
    marigold(c, 51, 224, 5.5);
    marigold(c, 8, 220, 5);
    marigold(c, 72, 220, 5);
    for (const auto& p :
         {Pt{26, 208}, Pt{54, 208}, Pt{40, 232}, Pt{12, 228}, Pt{68, 228}, Pt{33, 234}, Pt{47, 234}})
        forget_me_not(c, p.x, p.y);
    // And one marigold growing out of the left socket.
    line(c, 29, 160, 27, 150, kGreen);
    leaf(c, 28, 154, -2.6, 5);
    marigold(c, 27, 148, 3.5);
}

// A ribbon banner with forked ends and a word across it.
void ribbon(Canvas& c, double y, const std::string& word)
{
    const Ramp cloth = {kBlack, kBrown, kYellow, kWhite};
    auto wave = [&](double x) { return y + 3 * std::sin((x - 40) * 0.07); };
    shade(
        c,
        [&](int x, int yy) {
            double py = yy + 0.5 - wave(x + 0.5);
            double px = x + 0.5;
            if (px < 6 || px > 74 || std::fabs(py) > 7) return false;
            // Forked tails.
            if (px < 14) return std::fabs(py) > (14 - px) * 0.8 - 2 || px > 10;
            if (px > 66) return std::fabs(py) > (px - 66) * 0.8 - 2 || px < 70;
            return true;
        },
        [&](double x, double yy) {
            double py = yy - wave(x);
            bool tail = x < 14 || x > 66;
            return (tail ? 0.35 : 0.7) - 0.04 * py + 0.15 * std::cos((x - 40) * 0.07);
        },
        cloth);
    // Fold shadows where the tails tuck behind.
    for (double fx : {14.0, 66.0}) line(c, fx, wave(fx) - 7, fx, wave(fx) + 6, kBrown);
    // The word in small block capitals, following the wave of the cloth letter by letter.
    int w = text_mask_width(word, 1, 2);
    int x0 = 40 - w / 2;
    for (std::size_t i = 0; i < word.size(); ++i) {
        Mask m = make_mask(c);
        int lx = x0 + static_cast<int>(i) * 7;
        text_mask(m, std::string(1, word[i]), lx, static_cast<int>(std::lround(wave(lx + 2.5) - 3.5)), 1, 1,
                  0, 0.0);
        stamp(c, m, kRed);
    }
}

// An hourglass, its sand half run through.
void hourglass(Canvas& c, double x, double top, double h)
{
    double half = h / 2;
    auto glass_w = [&](double y) {
        double t = std::fabs(y - top - half) / half;  // 0 at the waist, 1 at the ends
        return 1.2 + 8.0 * std::pow(t, 0.8);
    };
    shade_box(
        c, static_cast<int>(x - 12), static_cast<int>(top), static_cast<int>(x + 12),
        static_cast<int>(top + h),
        [&](int px, int py) { return std::fabs(px + 0.5 - x) <= glass_w(py + 0.5); },
        [&](double px, double) { return 0.3 + 0.25 * (px < x ? 1 : 0); }, {kBlack, kBlue, kCyan});
    // Sand: a heap in the lower bulb, a thin stream, and what is left above.
    paint_box(c, static_cast<int>(x - 12), static_cast<int>(top), static_cast<int>(x + 12),
              static_cast<int>(top + h), [&](int px, int py) {
                  double dx = std::fabs(px + 0.5 - x), y = py + 0.5;
                  if (dx > glass_w(y) - 0.8) return -1;
                  if (y > top + h - 10 + dx * 0.6) return static_cast<int>(dx < 3 ? kYellow : kBrown);
                  if (y > top + half && dx < 0.6) return static_cast<int>(kYellow);
                  if (y > top + half - 7 && y < top + half) return static_cast<int>(kBrown);
                  return -1;
              });
    // The frame: top and bottom plates and three turned posts.
    for (double py : {top - 3, top + h})
        fill_rect(c, static_cast<int>(x - 12), static_cast<int>(py), static_cast<int>(x + 13),
                  static_cast<int>(py + 3), kBrown);
    for (double py : {top - 3, top + h})
        fill_rect(c, static_cast<int>(x - 12), static_cast<int>(py), static_cast<int>(x + 13),
                  static_cast<int>(py + 1), kYellow);
    for (double px : {x - 11, x + 11})
        fill_rect(c, static_cast<int>(px), static_cast<int>(top), static_cast<int>(px + 1.5),
                  static_cast<int>(top + h), kBrown);
}

// A climbing vine down each side, leaves and small flowers along it.
void vines(Canvas& c)
{
    int h = pixel_height(c);
    for (int side : {-1, 1}) {
        double base = side < 0 ? 4 : 75;
        auto stem_x = [&](double y) { return base + side * -1.5 * std::sin(y * 0.06); };
        for (int y = 6; y < h - 8; ++y) plot(c, static_cast<int>(stem_x(y)), y, kGreen);
        int k = 0;
        for (double y = 14; y < h - 14; y += 11, ++k) {
            double sx = stem_x(y);
            double out = (k % 2 ? 1 : -1);
            leaf(c, sx, y, out > 0 ? -0.6 : -2.5, 6);
            if (k % 3 == 1) forget_me_not(c, sx + out * 2.5, y + 5);
        }
    }
}

}  // namespace

void draw_miv(Canvas& c)
{
    draw_background(c);
    vines(c);
    hourglass(c, 40, 16, 46);
    ribbon(c, 82, "MEMENTO");
    draw_skull(c);
    draw_flowers(c);
    ribbon(c, 256, "MORI");
    text_over(c, 32, 147, "tarrow blenks", kMagenta);
    signature(c, 74, c.rows - 2, "-uh-", kLightGrey, kRed);
}

}  // namespace artgen
