// SPDX-License-Identifier: BSD-2-Clause
// EJ-MUR: the end wall of a city block, its bricks painted over with a huge face in flat
// mural colours over a sunburst, rooftops and sky above, the pavement below.
#include <cmath>

#include "tools/artgen/font.h"
#include "tools/artgen/pieces.h"
#include "tools/artgen/scenery.h"
#include "tools/artgen/shade.h"
#include "tools/artgen/shapes.h"

namespace artgen {

namespace {

constexpr int kRoof = 64;              // top of the wall
constexpr int kPavement = 338;         // foot of the wall
constexpr double kFx = 40, kFy = 196;  // centre of the face

// Paint over brick: mortar lines show through as a darker shade of the same paint.
static const int kDarker[16] = {kBlack, kBlack, kBlack, kBlack, kBlack, kBlack,   kBlack, kDarkGrey,
                                kBlack, kBlue,  kGreen, kCyan,  kRed,   kMagenta, kBrown, kLightGrey};

bool mortar(int x, int y)
{
    int course = (y - kRoof) / 4;
    if ((y - kRoof) % 4 == 3) return true;
    return (x + (course % 2) * 4) % 8 == 7;
}

int brick(int x, int y)
{
    if (mortar(x, y)) return kDarkGrey;
    int course = (y - kRoof) / 4;
    unsigned h = hash2((x + (course % 2) * 4) / 8, course, 21);
    // Mostly red brick, some browner, the odd dark one.
    static const int kBricks[] = {kRed, kRed, kRed, kBrown, kRed, kBrown, kRed, kDarkGrey};
    return kBricks[h % 8];
}

// The mural, as a flat colour at each pixel (or -1 outside it).
int mural(double x, double y)
{
    // The face is drawn to a unit of 1.5 pixels.
    double dx = (x - kFx) / 1.5, dy = (y - kFy) / 1.5;
    // The painted panel: a rounded rectangle with a border.
    double px = std::fabs(x - 40) - 32, py = std::fabs(y - 200) - 112;
    double panel = std::hypot(std::max(px, 0.0), std::max(py, 0.0)) + std::min(std::max(px, py), 0.0) - 4;
    if (panel > 0) return -1;
    if (panel > -2) return kWhite;
    if (panel > -3) return kBlack;
    // Hair: a mass of waves round the head.
    double hair_r = 30 + 3 * std::sin(std::atan2(dy, dx) * 9);
    bool in_face = std::hypot(dx / 19, (dy + 2) / 27) < 1;
    bool in_neck = std::fabs(dx) < 6.5 && dy > 14 && dy < 38;
    bool in_shoulders = dy > 33 && std::hypot(dx / 36, (dy - 64) / 31) < 1;
    if (in_shoulders && !in_neck) {
        if (std::fabs(dx) < 10 + (dy - 33) * 0.3 && dy < 48 && std::fabs(dx) > 6 + (dy - 33) * 0.5)
            return kWhite;                                              // collar
        return std::sin(dx * 0.5 + dy * 0.2) > 0.6 ? kRed : kLightRed;  // a striped top
    }
    if (in_neck && !in_face) return dx > 3 ? kBrown : kYellow;
    if (in_face) {
        // Eyes: white, blue iris, black pupil, heavy black lid line and brow.
        for (int side : {-1, 1}) {
            double ex = dx - side * 8, ey = dy + 5;
            if (std::hypot(ex / 5.5, ey / 2.6) < 1) {
                if (std::hypot(ex, ey) < 1.2) return kBlack;
                if (std::hypot(ex, ey) < 2.4) return kLightBlue;
                return kWhite;
            }
            if (std::fabs(std::hypot(ex / 6.2, (ey - 0.4) / 3.3) - 1) < 0.16 && ey < 0.6) return kBlack;
            if (std::fabs(ey + 7 + 0.05 * ex * ex) < 1.1 && std::fabs(ex) < 6.5) return kBlack;
        }
        // Nose: a shadow down one side and a dark nostril line.
        if (dx > 0 && dx < 3 && dy > -4 && dy < 8 - dx) return kBrown;
        if (std::fabs(dy - 9) < 0.8 && std::fabs(dx) < 3.5) return kBrown;
        // Lips: red, a darker line between them.
        double lx = dx, ly = dy - 15.5;
        if (std::hypot(lx / 8.5, ly / 4.2) < 1) {
            if (std::fabs(ly - 0.2 * std::cos(lx * 0.5)) < 0.6) return kRed;
            return ly < 0 ? kLightRed : kRed;
        }
        // The far side of the face in shadow, cut by a hard edge as murals do it.
        if (dx > 8 + 0.12 * dy * dy * 0.05) return kBrown;
        if (std::hypot((dx + 10) / 3.5, (dy - 5) / 2.2) < 1) return kLightRed;  // cheek
        return kYellow;
    }
    if (std::hypot(dx, dy + 4) < hair_r && dy < 24) {
        double wave = std::sin(std::hypot(dx, dy + 30) * 0.9 + std::atan2(dy, dx) * 2);
        return wave > 0.55 ? kLightMagenta : kMagenta;
    }
    // Behind the head: a sunburst of rays in two blues.
    double a = std::atan2(dy + 10, dx);
    return std::sin(a * 10) > 0 ? kLightCyan : kCyan;
}

void draw_sky(Canvas& c)
{
    vertical_gradient(c, 0, kRoof, {kBlue, kLightBlue, kLightCyan});
    // Buildings behind the wall, with lit windows, and a water tower on one roof.
    paint_box(c, 0, 0, kColumns, kRoof, [](int x, int y) {
        int top = x < 14 ? 30 : x < 30 ? 40 : x < 52 ? 22 : x < 66 ? 36 : 28;
        if (y < top) return -1;
        bool window = (x % 4 == 1 || x % 4 == 2) && (y - top) % 6 >= 2 && (y - top) % 6 < 4 && y > top + 1;
        if (window) return static_cast<int>(hash2(x / 4, y / 6, 3) % 3 == 0 ? kYellow : kDarkGrey);
        return static_cast<int>(x < 30 || x >= 52 ? kDarkGrey : kLightGrey);
    });
    fill_rect(c, 56, 12, 64, 22, kBrown);
    fill_polygon(c, {{55, 12}, {60, 6}, {65, 12}}, kBrown);
    line(c, 57, 22, 56, 28, kBrown);
    line(c, 63, 22, 64, 28, kBrown);
}

void draw_wall(Canvas& c)
{
    paint_box(c, 0, kRoof, kColumns, kPavement, [](int x, int y) {
        int m = mural(x + 0.5, y + 0.5);
        if (m < 0) return brick(x, y);
        return mortar(x, y) ? kDarker[m] : m;
    });
    // Coping stones along the top of the wall, with a shadow under them.
    fill_rect(c, 0, kRoof, kColumns, kRoof + 3, kLightGrey);
    fill_rect(c, 0, kRoof + 3, kColumns, kRoof + 4, kBlack);
    for (int x = 0; x < kColumns; x += 10) plot(c, x, kRoof + 1, kDarkGrey);
    // A drainpipe down the right edge, with brackets.
    fill_rect(c, 76, kRoof + 3, 78, kPavement, kDarkGrey);
    fill_rect(c, 76, kRoof + 3, 77, kPavement, kLightGrey);
    for (int y = kRoof + 20; y < kPavement; y += 40) fill_rect(c, 75, y, 79, y + 2, kBlack);
    // Tags sprayed on the unpainted bricks near the pavement.
    text_over(c, 2, kPavement / 2 - 3, "ej", kLightGreen);
}

void draw_pavement(Canvas& c)
{
    int h = pixel_height(c);
    // Slabs in perspective, the kerb, and a strip of road.
    shade_box(
        c, 0, kPavement, kColumns, h - 12, [](int, int) { return true; },
        [](double x, double y) {
            double n = y - kPavement + 6;
            double along = (x - 40) / n * 10;
            double across = 300 / n;
            bool joint = std::fabs(along - std::round(along / 8) * 8) < 0.35 * 10 / n * 1.5 ||
                         std::fabs(across - std::round(across / 6) * 6) < 0.6;
            return joint ? 0.15 : 0.55 + 0.1 * (y - kPavement) / 40;
        },
        {kBlack, kDarkGrey, kLightGrey});
    fill_rect(c, 0, h - 12, kColumns, h - 10, kLightGrey);
    fill_rect(c, 0, h - 10, kColumns, h, kBlack);
    for (int x = 4; x < kColumns; x += 16) fill_rect(c, x, h - 5, x + 8, h - 4, kYellow);
    // Shadow at the foot of the wall.
    fill_rect(c, 0, kPavement, kColumns, kPavement + 1, kBlack);
    // A dustbin on the left and a fire hydrant on the right.
    shade_box(
        c, 4, kPavement - 18, 14, kPavement + 8,
        [](int x, int y) { return std::fabs(x + 0.5 - 9) < 4.5 && y > kPavement - 16 && y < kPavement + 7; },
        [](double x, double) { return 0.8 - 0.12 * (x - 5); }, {kBlack, kDarkGrey, kLightGrey, kWhite});
    fill_ellipse(c, 9, kPavement - 16, 5, 1.5, kLightGrey);
    for (int y = kPavement - 12; y < kPavement + 6; y += 5) fill_rect(c, 4, y, 14, y + 1, kDarkGrey);
    fill_rect(c, 64, kPavement - 2, 70, kPavement + 12, kRed);
    fill_rect(c, 63, kPavement + 2, 71, kPavement + 4, kLightRed);
    fill_ellipse(c, 67, kPavement - 2, 3, 2, kLightRed);
    fill_rect(c, 65, kPavement - 2, 66, kPavement + 12, kLightRed);
}

}  // namespace

void draw_mur(Canvas& c)
{
    draw_sky(c);
    draw_wall(c);
    draw_pavement(c);
    text_over(c, 56, 157, "ejecta '96", kBlack);
    signature(c, 74, c.rows - 2, "-ej-", kYellow, kWhite);
}

}  // namespace artgen
