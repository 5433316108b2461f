// SPDX-License-Identifier: BSD-2-Clause
// KV-RL7: a rally logo RL7 in slanted letters with speed stripes, a boxy 70s rally hatch
// kicking up dust on a road against a striped retro sunset, and a chequered flag waving
// underneath.
#include <cmath>
#include <utility>
#include <vector>

#include "tools/artgen/font.h"
#include "tools/artgen/pieces.h"
#include "tools/artgen/scenery.h"
#include "tools/artgen/shade.h"
#include "tools/artgen/shapes.h"

namespace artgen {

namespace {

constexpr int kSkyTop = 84, kHorizon = 214, kRoadBottom = 258;
constexpr double kSunX = 54, kSunY = 192, kSunR = 30;
constexpr double kRearWheel = 19, kFrontWheel = 61, kWheelY = 238, kWheelR = 8;

// The logo letters are drawn upright in their own box, kLetterW by kLetterH pixels, and
// slanted afterwards.  Every stroke is kStem pixels thick so the three letters match.
constexpr int kLetterW = 20, kLetterH = 44, kStem = 7;
constexpr int kLogoTop = 10, kLogoX = 1, kLogoGap = 5;
constexpr int kChromeHorizon = kLogoTop + 22;  // an even pixel row, so no cell is split by it
constexpr double kSlant = 0.14;

// Inside a box with its right-hand corners rounded off.
bool in_round_right(double x, double y, double x0, double y0, double x1, double y1, double r)
{
    if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
    double cx = x1 - r;
    if (x < cx) return true;
    double cy = y < y0 + r ? y0 + r : y >= y1 - r ? y1 - r : y;
    return std::hypot(x - cx, y - cy) <= r;
}

bool in_r(double x, double y)
{
    if (x >= 0 && x < kStem && y >= 0 && y < kLetterH) return true;  // stem
    // The bowl: a rounded loop with a clear counter.
    const double bowl = 24;
    if (in_round_right(x, y, 0, 0, kLetterW, bowl, 9) &&
        !in_round_right(x, y, kStem, 5, kLetterW - 6, bowl - 6, 3))
        return true;
    // The leg kicks out from under the bowl to the bottom right, clear of the stem.
    double t = (y - (bowl - 3)) / (kLetterH - (bowl - 3));
    if (t < 0 || t > 1) return false;
    double left = kStem + 1 + t * (kLetterW - (kStem - 1) - (kStem + 1));
    return x >= left && x < left + kStem - 1;
}

bool in_l(double x, double y)
{
    if (x >= 0 && x < kStem && y >= 0 && y < kLetterH) return true;
    return x >= 0 && x < kLetterW && y >= kLetterH - kStem && y < kLetterH;
}

bool in_7(double x, double y)
{
    if (x >= 0 && x < kLetterW && y >= 0 && y < kStem) return true;
    // The stroke falls steeply from the right end of the bar to a foot under its middle.
    double t = (y - kStem + 2) / (kLetterH - kStem + 2);
    if (t < 0 || t > 1) return false;
    double left = kLetterW - kStem - 1 - t * (kLetterW - kStem - 1 - 5);
    return x >= left && x < left + kStem + 1;
}

Mask logo_mask(const Canvas& c)
{
    Mask m = make_mask(c);
    const int base = kLogoTop + kLetterH;
    bool (*const letters[])(double, double) = {in_r, in_l, in_7};
    for (int y = kLogoTop; y < base; ++y)
        for (int x = 0; x < kColumns; ++x) {
            // Undo the slant, then look the pixel centre up in its letter.
            double ux = x + 0.5 - (base - (y + 0.5)) * kSlant - kLogoX, uy = y + 0.5 - kLogoTop;
            int k = static_cast<int>(std::floor(ux / (kLetterW + kLogoGap)));
            if (k < 0 || k > 2) continue;
            if (letters[k](ux - k * (kLetterW + kLogoGap), uy)) set(m, x, y);
        }
    return m;
}

// The pixels that are not in m and cannot be reached from the edge of the picture without
// crossing it: the holes of letters.
Mask enclosed(const Mask& m)
{
    Mask outside = m;
    outside.bits.assign(outside.bits.size(), 0);
    std::vector<std::pair<int, int>> todo;
    auto visit = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= m.w || y >= m.h || at(m, x, y) || at(outside, x, y)) return;
        set(outside, x, y);
        todo.emplace_back(x, y);
    };
    for (int x = 0; x < m.w; ++x) visit(x, 0), visit(x, m.h - 1);
    for (int y = 0; y < m.h; ++y) visit(0, y), visit(m.w - 1, y);
    while (!todo.empty()) {
        auto [x, y] = todo.back();
        todo.pop_back();
        visit(x + 1, y), visit(x - 1, y), visit(x, y + 1), visit(x, y - 1);
    }
    Mask holes = m;
    for (std::size_t i = 0; i < holes.bits.size(); ++i) holes.bits[i] = !m.bits[i] && !outside.bits[i];
    return holes;
}

void draw_logo(Canvas& c)
{
    const Ramp night = {kBlack, kBlue};
    shade_box(
        c, 0, 0, kColumns, kSkyTop, [](int, int) { return true; },
        [](double, double y) { return std::pow(y / kSkyTop, 2); }, night);
    Mask m = logo_mask(c);
    const int y0 = kLogoTop;
    // Speed stripes run in from the left edge and stop short of the first letter.
    static const int kStripes[][3] = {{8, 4, kYellow}, {18, 4, kLightRed}, {28, 4, kRed}, {36, 3, kMagenta}};
    for (const auto& s : kStripes)
        for (int y = y0 + s[0]; y < y0 + s[0] + s[1]; ++y) {
            int first = kColumns;
            for (int x = 0; x < kColumns; ++x)
                if (at(m, x, y)) {
                    first = x;
                    break;
                }
            fill_rect(c, 0, y, first - 3, y + 1, s[2]);
        }
    // A deep extruded edge in violet, then a black outline around the face.  The counters of
    // the R stay open to the sky so the letter keeps its shape.
    Mask counters = enclosed(dilate(m, 1));
    for (int k = 2; k >= 1; --k) stamp(c, minus(shifted(dilate(m, 1), k, k), counters), kMagenta);
    stamp(c, dilate(m, 1), kBlack);
    // Chrome: the sky mirrored in the upper half, pale at the top and deepening to blue at the
    // horizon; the sunset mirrored below it, bright at the horizon line and red at the foot.
    const Ramp sky = {kBlue, kCyan, kLightGrey, kWhite};
    shade(
        c, [&](int x, int y) { return y < kChromeHorizon && at(m, x, y); },
        [&](double, double y) { return 1.0 - (y - y0) / (kChromeHorizon - y0); }, sky);
    const Ramp sunset = {kRed, kBrown, kYellow};
    shade(
        c, [&](int x, int y) { return y >= kChromeHorizon && at(m, x, y); },
        [&](double, double y) { return 1.0 - (y - kChromeHorizon) / (y0 + kLetterH - kChromeHorizon); },
        sunset);
    // Glints where the light catches the top corners of the R and the bar of the 7.
    const int glint_y = kLogoTop - 1;
    for (double ux : {0.0, 2.0 * (kLetterW + kLogoGap) + kLetterW - 1}) {
        int gx = static_cast<int>(std::lround(kLogoX + ux + kLetterH * kSlant));
        for (int d = -3; d <= 3; ++d) plot(c, gx + d, glint_y, std::abs(d) <= 1 ? kWhite : kLightGrey);
        for (int d = -3; d <= 3; d += 6) plot(c, gx, glint_y + d, kLightGrey);
        for (int d = -2; d <= 2; ++d) plot(c, gx, glint_y + d, kWhite);
    }
    text_over(c, 54, 32, "special stage seven", kLightGrey);
}

void draw_sunset(Canvas& c)
{
    const Ramp sky = {kBlue, kMagenta, kRed, kLightRed, kYellow};
    shade_box(
        c, 0, kSkyTop, kColumns, kHorizon, [](int, int) { return true; },
        [](double, double y) { return (y - kSkyTop) / (kHorizon - kSkyTop) * 1.05; }, sky);
    // The sun is cut by bands that widen towards the horizon.
    paint_box(c, 0, kSkyTop, kColumns, kHorizon, [](int x, int y) {
        double d = std::hypot(x + 0.5 - kSunX, y + 0.5 - kSunY);
        if (d > kSunR) return -1;
        double v = (y - (kSunY - kSunR)) / (2 * kSunR);
        int band = y % 10;
        if (v > 0.35 && band < static_cast<int>((v - 0.35) * 12)) return -1;
        return static_cast<int>(v < 0.45 ? kYellow : v < 0.7 ? kLightRed : kRed);
    });
    // Two ranges of hills, the far one violet, the near one black.
    paint_box(c, 0, 160, kColumns, kHorizon, [](int x, int y) {
        double far = 190 - 12 * std::exp(-std::pow((x - 18) / 12.0, 2)) -
                     7 * std::exp(-std::pow((x - 70) / 9.0, 2)) + 1.5 * std::sin(x * 0.7);
        double near = 204 - 6 * std::exp(-std::pow((x - 44) / 14.0, 2)) + std::sin(x * 0.45);
        if (y + 0.5 >= near) return static_cast<int>(kBlack);
        if (y + 0.5 >= far) return static_cast<int>(kMagenta);
        return -1;
    });
}

void draw_road(Canvas& c)
{
    const Ramp tar = {kBlack, kDarkGrey};
    shade_box(
        c, 0, kHorizon, kColumns, kRoadBottom, [](int, int) { return true; },
        [](double, double y) { return 0.3 + 0.5 * (y - kHorizon) / (kRoadBottom - kHorizon); }, tar);
    fill_rect(c, 0, kHorizon, kColumns, kHorizon + 2, kBrown);  // gravel verge
    for (int x = 0; x < kColumns; x += 14) fill_rect(c, x, 248, x + 8, 250, kWhite);
    fill_rect(c, 0, kRoadBottom - 2, kColumns, kRoadBottom, kBrown);
}

void draw_dust(Canvas& c)
{
    // Puffs of dust billow up behind the rear wheel, thinning as they rise and drift back.
    static const double kPuffs[][3] = {{12, 240, 7}, {4, 234, 9}, {-2, 224, 11}, {9, 226, 6}, {20, 246, 4}};
    auto density = [](double x, double y) {
        double r = 0;
        for (const auto& p : kPuffs) r = std::max(r, 1 - std::hypot(x - p[0], (y - p[1]) * 1.15) / p[2]);
        return r;
    };
    const Ramp dust = {kBrown, kLightGrey};
    shade(
        c, [&](int x, int y) { return density(x + 0.5, y + 0.5) > 0; },
        [&](double x, double y) { return 0.25 + 0.9 * density(x - 1.5, y + 2); }, dust);
    // Speed lines behind the car.
    static const int kLines[][3] = {{200, 2, 14}, {208, 6, 18}, {216, 0, 10}, {222, 4, 12}};
    for (const auto& l : kLines) fill_rect(c, l[1], l[0], l[1] + l[2], l[0] + 1, kLightGrey);
}

void draw_car(Canvas& c)
{
    // Shadow on the road.
    fill_ellipse(c, 41, 246, 36, 3, kBlack);
    // Body shell of a boxy hatchback facing right, with a rounded nose.
    const std::vector<Pt> shell = {{7, 236},  {7, 220},  {10, 214}, {22, 211}, {30, 196},
                                   {33, 194}, {50, 194}, {54, 196}, {63, 211}, {73, 214},
                                   {77, 218}, {77, 232}, {75, 236}};
    const Ramp paint_ = {kLightGrey, kWhite};
    shade(
        c, [&](int x, int y) { return in_polygon(shell, x + 0.5, y + 0.5); },
        [](double, double y) { return 1.1 - (y - 194) / 42.0 * 1.2; }, paint_);
    // Glass: rear hatch and side windows, split by the pillar, with a glint.
    const std::vector<Pt> glass = {{24, 211}, {31, 197}, {49, 197}, {58, 211}};
    fill_polygon(c, glass, kCyan);
    fill_rect(c, 38, 197, 40, 211, kLightGrey);
    line(c, 44, 199, 41, 209, kLightCyan);
    line(c, 46, 199, 43, 209, kLightCyan);
    line(c, 28, 203, 26, 208, kLightCyan);
    // Livery: a broad red stripe with a yellow pinstripe, and a roof spoiler.
    paint_box(c, 7, 216, 78, 232, [&](int x, int y) {
        if (!in_polygon(shell, x + 0.5, y + 0.5)) return -1;
        if (y >= 222 && y < 227) return static_cast<int>(kRed);
        if (y == 220) return static_cast<int>(kYellow);
        return -1;
    });
    // Door seams and handle.
    line(c, 39, 212, 39, 234, kDarkGrey);
    line(c, 58, 212, 58, 234, kDarkGrey);
    fill_rect(c, 53, 215, 56, 216, kDarkGrey);
    // Number roundel on the door.
    fill_circle(c, 48.5, 224, 7, kBlack);
    fill_circle(c, 48.5, 224, 6, kWhite);
    Mask seven = make_mask(c);
    text_mask(seven, "7", 46, 220, 1, 1, 0, 0.0);
    stamp(c, seven, kBlack);
    // Lamps: headlamp, rally spots on the bumper, tail lamp.
    fill_rect(c, 75, 218, 77, 222, kYellow);
    fill_circle(c, 73, 230, 2, kYellow);
    fill_circle(c, 68, 230, 2, kYellow);
    fill_rect(c, 7, 218, 9, 223, kLightRed);
    fill_rect(c, 6, 232, 78, 235, kDarkGrey);  // bumpers and sill
    // Wheels in their arches.
    for (double wx : {kRearWheel, kFrontWheel}) {
        fill_circle(c, wx, kWheelY, kWheelR + 1.5, kBlack);
        fill_circle(c, wx, kWheelY, kWheelR, kBlack);
        fill_circle(c, wx, kWheelY, 5, kDarkGrey);
        fill_circle(c, wx, kWheelY, 4, kLightGrey);
        fill_circle(c, wx, kWheelY, 1.5, kDarkGrey);
        plot(c, static_cast<int>(wx) - 2, static_cast<int>(kWheelY) - 3, kWhite);
    }
}

// A chequered flag waving on its pole.
void draw_flag(Canvas& c)
{
    int h = pixel_height(c);
    const int top = 270, bottom = h - 14;
    fill_rect(c, 0, kRoadBottom, kColumns, h, kBlack);
    fill_rect(c, 6, top - 4, 8, h - 2, kLightGrey);
    fill_circle(c, 7, top - 5, 2, kYellow);
    paint_box(c, 8, top - 8, 78, bottom + 8, [&](int x, int y) {
        double u = (x - 8.0) / 70.0;
        double wave = 6 * std::sin(u * 7.5 - 0.6) * u;
        double fy = y - wave;
        if (fy < top || fy >= bottom - 4 * u) return -1;
        int square = (static_cast<int>((fy - top) / 7) + static_cast<int>((x - 8) / 7)) % 2;
        // Folds facing away from the light go darker.
        bool shaded = std::cos(u * 7.5 - 0.6) < -0.35;
        if (square == 0) return static_cast<int>(shaded ? kLightGrey : kWhite);
        return static_cast<int>(shaded ? kBlack : kDarkGrey);
    });
}

}  // namespace

void draw_rl7(Canvas& c)
{
    draw_logo(c);
    draw_sunset(c);
    draw_road(c);
    draw_dust(c);
    draw_car(c);
    draw_flag(c);
    signature(c, 74, c.rows - 2, "<kv>", kLightRed, kYellow);
}

}  // namespace artgen
