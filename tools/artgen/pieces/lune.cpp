// SPDX-License-Identifier: BSD-2-Clause
// QX-LUNE: a full moon rising behind a wooded shore and laying its light across a still lake,
// under the lettering LUNE.
#include <cmath>

#include "tools/artgen/font.h"
#include "tools/artgen/pieces.h"
#include "tools/artgen/scenery.h"
#include "tools/artgen/shade.h"
#include "tools/artgen/shapes.h"

namespace artgen {

namespace {

// The disc's lowest row, 176 + 27 = 203, sits just above kShore, so the moon reaches down to the
// waterline. draw_shore runs after draw_moon and paints over its lower part, which is what makes
// the moon look as if it is rising.
constexpr double kMoonX = 40, kMoonY = 176, kMoonR = 27;
constexpr int kShore = 204;  // first pixel row of open water

// Two sines keep the far ridge between rows 180 and 196. draw_shore paints it only where the tree
// line does not already cover the pixel.
double far_ridge(double x) { return 188 + 5 * std::sin(x * 0.071 + 2.0) + 3 * std::sin(x * 0.19 + 0.4); }

// The near shore is a band of conifers: each tree a narrow triangle on a low bank.
double tree_line(double x)
{
    // The bank wanders between rows 198 and 202. Each of the 26 trees is 7 to 13 pixels tall, plus
    // 4 more when it stands over 24 columns from the moon's centre column, so the tree line dips
    // behind the moon.
    double bank = 200 + 2 * std::sin(x * 0.15);
    double top = bank;
    for (int i = 0; i < 26; ++i) {
        double tx = i * 3.1 + 1.5 * std::sin(i * 2.3);
        double h = 7 + 6 * std::fabs(std::sin(i * 1.7 + 0.3)) + (std::fabs(tx - 40) > 24 ? 4 : 0);
        double half = h * 0.28;
        double d = std::fabs(x - tx);
        // Smaller y is higher, so min keeps the tallest of any overlapping triangles. For example,
        // a tree with h = 10 has half = 2.8, and at d = 1.4 from its axis its edge lies 5 rows
        // above the bank.
        if (d < half) top = std::min(top, bank - h * (1 - d / half));
    }
    return top;
}

void draw_sky(Canvas& c)
{
    const Ramp sky = {kBlack, kBlue, kLightBlue};
    shade_box(
        c, 0, 0, kColumns, kShore, [](int, int) { return true; },
        [](double x, double y) {
            // The base tone is zero above row 100 and rises to 0.45 at the shoreline. d is the
            // distance outside the moon's rim; at the rim the halo adds 0.62, and that falls by a
            // factor of e every 11 pixels.
            double t = 0.45 * std::pow(std::max(0.0, (y - 100) / (kShore - 100)), 1.2);
            double d = std::hypot(x - kMoonX, y - kMoonY) - kMoonR;
            if (d > 0) t += 0.62 * std::exp(-d / 11.0);
            return t;
        },
        sky);
    // Long thin wisps high up, caught by the moonlight on their undersides.
    static const double kWisps[][4] = {
        {-4, 46, 70, 3.0}, {30, 86, 88, 2.5}, {8, 40, 104, 2.0}, {52, 82, 60, 2.0}};
    for (const auto& w : kWisps) {
        // x0 and x1 bound a wisp's span, yc is its centre row and th its greatest half-thickness.
        // half_height is zero outside the span, so the mask is empty there.
        double x0 = w[0], x1 = w[1], yc = w[2], th = w[3];
        auto half_height = [=](double x) {
            double u = (x - x0) / (x1 - x0);
            return u <= 0 || u >= 1 ? 0.0 : th * std::pow(std::sin(3.14159 * u), 0.7);
        };
        auto mid = [=](double x) { return yc + 2.0 * std::sin(x * 0.09 + yc); };
        shade(
            c, [&](int x, int y) { return std::fabs(y + 0.5 - mid(x + 0.5)) < half_height(x + 0.5); },
            [&](double x, double y) {
                double hh = half_height(x);
                double v = hh > 0 ? (y - mid(x)) / hh : 0;  // -1 top .. 1 bottom
                // v runs from -1 at the top edge to 1 at the bottom, so each underside is
                // brighter. The thin ends come out dimmer through hh / th.
                return 0.25 + 0.3 * v + 0.25 * hh / th;
            },
            sky);
    }
    stars(c, 0, 90, 26, 5);
}

void draw_moon(Canvas& c)
{
    const Ramp moon = {kDarkGrey, kLightGrey, kWhite};
    // Seas on the face of the moon, as darker blotches.
    static const double kSeas[][3] = {
        {-9, -10, 7}, {4, -14, 5}, {10, -3, 8}, {-4, 3, 6}, {-14, 4, 4}, {2, 13, 5}, {-7, -19, 3},
    };
    shade(
        c, [](int x, int y) { return std::hypot(x + 0.5 - kMoonX, y + 0.5 - kMoonY) <= kMoonR; },
        [](double x, double y) {
            // The pixel is treated as a point on a sphere and lit from the upper left and front.
            // The centre (nz = 1) gets 0.919, the left rim 0.7525 and the right rim 0.3475. Each
            // sea the point falls in takes off 0.22; the y offset is scaled by 1.2, so the seas
            // are squashed vertically.
            double nx = (x - kMoonX) / kMoonR, ny = (y - kMoonY) / kMoonR;
            double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
            double light = 0.55 + 0.45 * (-0.45 * nx - 0.35 * ny + 0.82 * nz);
            for (const auto& s : kSeas)
                if (std::hypot(x - kMoonX - s[0], (y - kMoonY - s[1]) * 1.2) < s[2]) light -= 0.22;
            return light;
        },
        moon, true);
}

void draw_shore(Canvas& c)
{
    // The tree line is tested before the ridge, so a tree always hides the ridge behind it.
    // Returning -1 leaves the sky or moon that is already there.
    paint_box(c, 0, 170, kColumns, kShore + 2, [](int x, int y) {
        if (y + 0.5 >= tree_line(x + 0.5)) return static_cast<int>(kBlack);
        if (y + 0.5 >= far_ridge(x + 0.5)) return static_cast<int>(kBlue);
        return -1;
    });
}

void draw_water(Canvas& c)
{
    int h = pixel_height(c);
    const Ramp water = {kBlack, kBlue};
    shade_box(
        c, 0, kShore, kColumns, h, [](int, int) { return true; },
        [&](double, double y) { return 0.75 - 0.75 * (y - kShore) / (h - kShore - 30); }, water, true);
    // Ripple lines: the reflected moon breaks into strokes that widen towards the viewer,
    // and the rest of the lake catches only the odd glint.
    paint_box(c, 0, kShore + 1, kColumns, h - 26, [](int x, int y) {
        double depth = y - kShore;
        // Only even rows are painted, which splits the reflection into horizontal strokes indexed
        // by k. The half-width grows by 0.17 per row of depth, so 40 rows down it is 8.8, scaled
        // by 45% to 100%. At depth 40 the colours shift from white and yellow to yellow and grey.
        if (y % 2 == 1) return -1;
        double k = y / 2.0;
        double half = 2 + depth * 0.17;
        half *= 0.45 + 0.55 * std::fabs(std::sin(k * 1.31 + 0.7));
        double shift = 2.0 * std::sin(k * 0.83) + 1.5 * std::sin(k * 2.9);
        double d = std::fabs(x + 0.5 - kMoonX - shift);
        // Some strokes break in two where a ripple turns away from the moon.
        bool gap = std::sin(k * 2.3) > 0.4 && d < half * 0.3;
        if (!gap && d < half * 0.5) return static_cast<int>(depth < 40 ? kWhite : kYellow);
        if (!gap && d < half * 0.8) return static_cast<int>(depth < 40 ? kYellow : kLightGrey);
        if (d < half * 1.1) return static_cast<int>(kLightBlue);
        // The two sines add to over 1.75 only near both of their peaks, so glints are sparse. They
        // are also limited to within 34 columns of the reflection's axis.
        double glint = std::sin(x * 0.37 + k * 2.1) + std::sin(x * 0.11 - k * 0.7);
        if (glint > 1.75 && d < 34) return static_cast<int>(kLightBlue);
        return -1;
    });
}

// Reeds and stones of the near bank, in silhouette against the moonlit water.
void draw_foreground(Canvas& c)
{
    int h = pixel_height(c);
    paint_box(c, 0, h - 40, kColumns, h, [&](int x, int y) {
        double bank = h - 14 + 3 * std::sin(x * 0.21) + 2 * std::sin(x * 0.57 + 1);
        return y + 0.5 >= bank ? static_cast<int>(kBlack) : -1;
    });
    struct Reed {
        double x, h, lean;
    };
    static const Reed kReeds[] = {
        {2, 34, 2},   {4, 40, 3},   {6, 28, 1},   {8, 36, 4},   {11, 24, 2},  {13, 30, 5},  {16, 18, 2},
        {63, 20, -2}, {66, 30, -3}, {68, 38, -2}, {71, 26, -4}, {73, 42, -3}, {76, 32, -1}, {78, 24, -2},
    };
    for (const Reed& r : kReeds) {
        // Reeds are rooted on row h - 12, and lean shifts the tip sideways. Heights divisible by
        // 3, such as 24, 30 and 36, get a cattail head placed 82% of the way up the stalk.
        double base = h - 12, tip = base - r.h;
        line(c, r.x, base, r.x + r.lean, tip, kGreen);
        if (static_cast<int>(r.h) % 3 == 0) {
            // A cattail head just below the tip.
            double hx = r.x + r.lean * 0.82, hy = base - r.h * 0.82;
            fill_ellipse(c, hx + 0.5, hy, 1.0, 3.2, kBrown);
        }
    }
    static const double kStones[][3] = {{24, 6, 3}, {31, 4, 2}, {52, 5, 3}, {57, 3, 2}};
    const Ramp stone = {kBlack, kDarkGrey, kLightGrey};
    for (const auto& s : kStones) {
        double sx = s[0], rx = s[1], ry = s[2], sy = h - 12;
        shade(
            c,
            [&](int x, int y) {
                // Each stone is centred on the reed row, and the mask cuts it off 0.3 of ry below
                // its centre, so only the top shows. It is brightest at the top (1.0), and the
                // right side is raised by up to 0.25.
                return y + 0.5 < sy + ry * 0.3 && in_ellipse(sx, sy, rx, ry, x + 0.5, y + 0.5);
            },
            [&](double x, double y) { return 0.5 - 0.5 * (y - sy) / ry + 0.25 * (x - sx) / rx; }, stone);
    }
}

void draw_logo(Canvas& c)
{
    Mask letters = make_mask(c);
    int w = text_mask_width("LUNE", 3, 5);
    int x0 = (kColumns - w) / 2, y0 = 12;
    text_mask(letters, "LUNE", x0, y0, 3, 4, 5, 1.0);
    // Three layers: a black shadow dilated and offset by (1, 2), a blue outline, then the letters
    // in silver, whose tone falls by 1 every 28 rows below y0.
    stamp(c, shifted(dilate(letters, 1), 1, 2), kBlack);
    stamp(c, dilate(letters, 1), kBlue);
    const Ramp silver = {kBlue, kLightGrey, kWhite};
    shade(
        c, [&](int x, int y) { return at(letters, x, y); },
        [&](double, double y) { return 1.0 - (y - y0) / 28.0; }, silver);
    text_over(c, x0 + w - 26, 22, "a moonrise on still water", kLightGrey);
}

}  // namespace

void draw_lune(Canvas& c)
{
    // Each layer paints over the previous one, so this order decides what hides what, and the logo
    // and signature end up on top.
    draw_sky(c);
    draw_moon(c);
    draw_shore(c);
    draw_water(c);
    draw_foreground(c);
    draw_logo(c);
    signature(c, 74, c.rows - 2, "-qx!", kWhite, kLightBlue);
}

}  // namespace artgen
