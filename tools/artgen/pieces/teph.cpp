// SPDX-License-Identifier: BSD-2-Clause
// CY-TEPH: a tall lancet window of stained glass set in a stone wall, glazed in the colours of
// volcanic ash and ember: a rose of petals in the pointed head, a stem of flame-shaped leaves
// up the middle inside a border of small squares, and plain diamond quarries at the foot.
#include <cmath>

#include "tools/artgen/font.h"
#include "tools/artgen/pieces.h"
#include "tools/artgen/scenery.h"
#include "tools/artgen/shade.h"
#include "tools/artgen/shapes.h"

namespace artgen {

namespace {

constexpr double kLeft = 10, kRight = 70;  // inner edges of the window
constexpr double kSpring = 96;             // where the pointed arch springs
constexpr double kSill = 372;              // bottom of the glass
constexpr double kRoseX = 40, kRoseY = 78, kRoseR = 24;
constexpr double kPi = 3.14159265358979;

struct Pane {
    int id;
    int dim, bright;
};

// The window's outline: straight sides and two arcs meeting in a point at the top.
bool in_window(double x, double y, double grow)
{
    double l = kLeft - grow, r = kRight + grow;
    if (y > kSill + grow || x < l || x > r) return false;
    if (y >= kSpring) return true;
    double span = r - l;
    // Each side of the arch is an arc centred on the opposite jamb.
    return std::hypot(x - l, y - kSpring) <= span && std::hypot(x - r, y - kSpring) <= span;
}

Pane pane_at(double x, double y)
{
    // The rose in the head of the window: a hub, eight petals, a ring of small lights.
    double dx = x - kRoseX, dy = y - kRoseY, d = std::hypot(dx, dy);
    double a = std::atan2(dy, dx);
    if (d < kRoseR + 3) {
        if (d < 5) return {1, kBrown, kYellow};
        int petal = static_cast<int>(std::floor((a + kPi) / (kPi / 4)));
        double within = (a + kPi) - petal * kPi / 4 - kPi / 8;  // -pi/8 .. pi/8 across the petal
        double shape = d / kRoseR;
        if (shape < 0.82 && std::fabs(within) < 0.38 * std::sin(kPi * shape) + 0.02)
            return {10 + petal, petal % 2 ? kRed : kBrown, petal % 2 ? kLightRed : kYellow};
        if (shape < 1.0) return {30 + petal, kBlack, kDarkGrey};
        int bead = static_cast<int>(std::floor((a + kPi) / (kPi / 8)));
        return {40 + bead, bead % 2 ? kCyan : kBlue, bead % 2 ? kLightCyan : kLightBlue};
    }
    if (y < kSpring + 12) {
        // Spandrels round the rose, in ash grey cut into three by the tracery.
        int part = x < kRoseX - 10 ? 0 : x > kRoseX + 10 ? 1 : 2;
        return {60 + part, kDarkGrey, kLightGrey};
    }
    if (y > 300) {
        // Diamond quarries at the foot, alternating pale and smoky.
        double u = (x - kLeft) / 8, v = (y - 300) / 12;
        int i = static_cast<int>(std::floor(u + v)), j = static_cast<int>(std::floor(u - v + 100));
        bool pale = (i + j) % 2 == 0;
        return {100 + i * 50 + j, pale ? kLightGrey : kDarkGrey, pale ? kWhite : kLightGrey};
    }
    // The main light: a border of small squares round a dark ground with the flame-leaf stem.
    if (x < kLeft + 6 || x > kRight - 6 || y < kSpring + 18 || y > 294) {
        int k = static_cast<int>(std::floor(x / 6)) + static_cast<int>(std::floor(y / 6));
        static const int kBorder[][2] = {
            {kRed, kLightRed}, {kBrown, kYellow}, {kMagenta, kLightMagenta}, {kBrown, kYellow}};
        const int* b = kBorder[((k % 4) + 4) % 4];
        return {2000 + static_cast<int>(std::floor(x / 6)) * 131 + static_cast<int>(std::floor(y / 6)), b[0],
                b[1]};
    }
    // Leaves: pointed ovals up either side of a central stem, in pairs, each pair smaller.
    if (std::fabs(x - kRoseX) < 1.5) return {3000, kGreen, kLightGreen};
    for (int k = 0; k < 6; ++k) {
        double ly = 270 - k * 26, size = 1 - k * 0.09;
        for (int side : {-1, 1}) {
            double lx = kRoseX + side * 14 * size;
            double ux = (x - lx) / (13 * size), uy = (y - ly + side * (x - lx) * 0.35) / (7.5 * size);
            // A vesica: the overlap of two circles, pointed at both ends.
            if (std::hypot(ux, uy - 0.0) < 1 && std::fabs(uy) < 1 - std::fabs(ux) * 0.55) {
                bool vein = std::fabs(uy) < 0.12;
                if (vein) return {3100 + k * 2 + (side > 0), kBrown, kYellow};
                return {3200 + k * 4 + (side > 0) * 2 + (uy > 0), uy > 0 ? kGreen : kCyan,
                        uy > 0 ? kLightGreen : kLightCyan};
            }
        }
    }
    // The flame at the top of the stem.
    double fy = (y - kSpring - 20) / 40;
    if (fy > 0 && fy < 1 && std::fabs(x - kRoseX) < 10 * std::sin(kPi * fy) * (1 - fy * 0.3)) {
        bool inner = std::fabs(x - kRoseX) < 5 * std::sin(kPi * fy) && fy > 0.3;
        return {inner ? 3500 : 3501, inner ? kBrown : kRed, inner ? kYellow : kLightRed};
    }
    // Dark ground behind the leaves, in large irregular pieces.
    int piece = static_cast<int>(std::floor((y - kSpring + (x > kRoseX ? 11 : 0)) / 22)) * 2 + (x > kRoseX);
    return {4000 + piece, piece % 3 ? kBlue : kMagenta, piece % 3 ? kLightBlue : kLightMagenta};
}

void draw_wall(Canvas& c)
{
    int h = pixel_height(c);
    // Coursed ashlar, cool grey, each block a slightly different tone.
    paint_box(c, 0, 0, kColumns, h, [](int x, int y) {
        int course = y / 10;
        int block = (x + (course % 2) * 7) / 14;
        if (y % 10 == 9 || (x + (course % 2) * 7) % 14 == 13) return static_cast<int>(kBlack);
        unsigned v = hash2(block, course, 9) % 7;
        bool lit_edge = y % 10 == 0;
        if (lit_edge) return static_cast<int>(kLightGrey);
        return static_cast<int>(v == 0 ? kBrown : kDarkGrey);
    });
}

void draw_window(Canvas& c)
{
    int h = pixel_height(c);
    // The stone surround: a chamfered moulding round the opening, lit from the upper left.
    shade_box(
        c, 0, 0, kColumns, h,
        [](int x, int y) { return in_window(x + 0.5, y + 0.5, 5) && !in_window(x + 0.5, y + 0.5, 0); },
        [](double x, double y) {
            bool upper_left = (x < 40 && y > kSpring) || (y < kSpring && x < 40);
            bool outer = !in_window(x, y, 2.5);
            return (outer ? 0.75 : 0.45) + (upper_left ? 0.15 : -0.15);
        },
        {kBlack, kDarkGrey, kLightGrey, kWhite});
    // The glass: each pane mottled between its dim and bright glass, brightest in the middle
    // of the window where the light comes straight through; lead cames between panes.
    paint_box(c, 0, 0, kColumns, h, [](int x, int y) {
        double px = x + 0.5, py = y + 0.5;
        if (!in_window(px, py, 0)) return -1;
        Pane p = pane_at(px, py);
        if (pane_at(px + 1, py).id != p.id || pane_at(px, py + 1).id != p.id) return static_cast<int>(kBlack);
        double glow = 0.75 - 0.5 * std::fabs(px - 40) / 30 - 0.15 * std::fabs(py - 200) / 200;
        glow += 0.12 * std::sin(p.id * 1.7);  // no two panes quite alike
        return dither(x, y, glow) ? p.bright : p.dim;
    });
    // Where a whole cell lies inside one pane, the glass is shaded with the shade glyphs
    // instead, which reads smoother than the mottle.
    for (int cy = 0; cy < c.rows; ++cy)
        for (int cx = 0; cx < kColumns; ++cx) {
            double px = cx + 0.5, top = 2 * cy + 0.5, bottom = 2 * cy + 1.5;
            if (!in_window(px, top, 0) || !in_window(px, bottom, 0)) continue;
            Pane p = pane_at(px, top);
            bool whole = pane_at(px, bottom).id == p.id && pane_at(px + 1, top).id == p.id &&
                         pane_at(px + 1, bottom).id == p.id && pane_at(px, bottom + 1).id == p.id;
            if (!whole) continue;
            double glow = 0.75 - 0.5 * std::fabs(px - 40) / 30 - 0.15 * std::fabs(bottom - 200) / 200;
            glow += 0.12 * std::sin(p.id * 1.7);
            Ramp r = {p.dim, p.bright};
            Cell cell = ramp_cell(r, ramp_level(r, glow));
            put(c, cx, cy, cell);
        }
    // Iron saddle bars across the window.
    for (int y = 140; y < kSill; y += 58)
        fill_rect(c, static_cast<int>(kLeft) - 2, y, static_cast<int>(kRight) + 3, y + 1, kBlack);
    // The sill.
    shade_box(
        c, 4, static_cast<int>(kSill) + 5, 76, static_cast<int>(kSill) + 11, [](int, int) { return true; },
        [](double, double y) { return y < kSill + 7 ? 0.85 : 0.4; }, {kBlack, kDarkGrey, kLightGrey, kWhite});
}

}  // namespace

void draw_teph(Canvas& c)
{
    draw_wall(c);
    draw_window(c);
    text_over(c, 30, c.rows - 5, "t e p h r a", kLightGrey);
    signature(c, 74, c.rows - 2, "-cy-", kYellow, kLightRed);
}

}  // namespace artgen
