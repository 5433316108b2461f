// SPDX-License-Identifier: BSD-2-Clause
// Pixel-space drawing primitives for the art generator.
#include "tools/artgen/shapes.h"

#include <algorithm>
#include <cmath>

namespace artgen {

void paint_box(Canvas& c, int x0, int y0, int x1, int y1, const PixelFn& f)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, kColumns);
    y1 = std::min(y1, pixel_height(c));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            int colour = f(x, y);
            if (colour >= 0) plot(c, x, y, colour);
        }
}

void paint(Canvas& c, const PixelFn& f) { paint_box(c, 0, 0, kColumns, pixel_height(c), f); }

void fill_rect(Canvas& c, int x0, int y0, int x1, int y1, int colour)
{
    paint_box(c, x0, y0, x1, y1, [&](int, int) { return colour; });
}

bool in_ellipse(double cx, double cy, double rx, double ry, double x, double y)
{
    double dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

void fill_ellipse(Canvas& c, double cx, double cy, double rx, double ry, int colour)
{
    paint_box(c, static_cast<int>(cx - rx - 1), static_cast<int>(cy - ry - 1), static_cast<int>(cx + rx + 2),
              static_cast<int>(cy + ry + 2),
              [&](int x, int y) { return in_ellipse(cx, cy, rx, ry, x + 0.5, y + 0.5) ? colour : -1; });
}

void fill_circle(Canvas& c, double cx, double cy, double r, int colour)
{
    fill_ellipse(c, cx, cy, r, r, colour);
}

bool in_polygon(const std::vector<Pt>& poly, double x, double y)
{
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Pt& a = poly[i];
        const Pt& b = poly[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

void fill_polygon(Canvas& c, const std::vector<Pt>& poly, int colour)
{
    if (poly.empty()) return;
    double x0 = poly[0].x, x1 = x0, y0 = poly[0].y, y1 = y0;
    for (const Pt& p : poly) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    paint_box(c, static_cast<int>(x0) - 1, static_cast<int>(y0) - 1, static_cast<int>(x1) + 2,
              static_cast<int>(y1) + 2,
              [&](int x, int y) { return in_polygon(poly, x + 0.5, y + 0.5) ? colour : -1; });
}

void line(Canvas& c, double x0, double y0, double x1, double y1, int colour)
{
    double dx = x1 - x0, dy = y1 - y0;
    int steps = static_cast<int>(std::ceil(std::max(std::fabs(dx), std::fabs(dy)))) + 1;
    for (int i = 0; i <= steps; ++i) {
        double t = static_cast<double>(i) / steps;
        plot(c, static_cast<int>(std::floor(x0 + dx * t)), static_cast<int>(std::floor(y0 + dy * t)), colour);
    }
}

double dist_to_segment(double px, double py, double x0, double y0, double x1, double y1)
{
    double dx = x1 - x0, dy = y1 - y0;
    double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    double qx = x0 + t * dx - px, qy = y0 + t * dy - py;
    return std::sqrt(qx * qx + qy * qy);
}

void thick_line(Canvas& c, double x0, double y0, double x1, double y1, double width, int colour)
{
    double r = width / 2;
    paint_box(
        c, static_cast<int>(std::min(x0, x1) - r - 1), static_cast<int>(std::min(y0, y1) - r - 1),
        static_cast<int>(std::max(x0, x1) + r + 2), static_cast<int>(std::max(y0, y1) + r + 2),
        [&](int x, int y) { return dist_to_segment(x + 0.5, y + 0.5, x0, y0, x1, y1) <= r ? colour : -1; });
}

bool dither(int px, int py, double t)
{
    static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return t * 16.0 > kBayer[py & 3][px & 3] + 0.5;
}

unsigned hash2(int x, int y, unsigned seed)
{
    unsigned h =
        seed * 0x9E3779B1u ^ static_cast<unsigned>(x) * 0x85EBCA77u ^ static_cast<unsigned>(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

}  // namespace artgen
