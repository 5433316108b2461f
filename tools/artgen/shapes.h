// SPDX-License-Identifier: BSD-2-Clause
// Filled shapes and lines in half-block pixel space: the picture is 80 pixels wide and two
// pixels to a row tall, and a pixel is square on a VGA screen, so circles come out round.
#pragma once

#include <functional>
#include <vector>

#include "tools/draw/draw.h"

namespace artgen {

using namespace draw;

struct Pt {
    double x, y;
};

// Calls f for every pixel (centre coordinates are px + 0.5, py + 0.5); f returns the colour
// to paint or -1 to leave the pixel alone.
using PixelFn = std::function<int(int px, int py)>;
void paint(Canvas& c, const PixelFn& f);
void paint_box(Canvas& c, int x0, int y0, int x1, int y1, const PixelFn& f);  // [x0,x1) x [y0,y1)

void fill_rect(Canvas& c, int x0, int y0, int x1, int y1, int colour);  // [x0,x1) x [y0,y1)
void fill_ellipse(Canvas& c, double cx, double cy, double rx, double ry, int colour);
void fill_circle(Canvas& c, double cx, double cy, double r, int colour);
void fill_polygon(Canvas& c, const std::vector<Pt>& poly, int colour);
void line(Canvas& c, double x0, double y0, double x1, double y1, int colour);
// A stroke of given width, with round ends.
void thick_line(Canvas& c, double x0, double y0, double x1, double y1, double width, int colour);

bool in_ellipse(double cx, double cy, double rx, double ry, double x, double y);
bool in_polygon(const std::vector<Pt>& poly, double x, double y);
double dist_to_segment(double px, double py, double x0, double y0, double x1, double y1);

// Ordered 4x4 dither: true where a tone t in [0,1] should show its lighter colour.
bool dither(int px, int py, double t);

// A deterministic hash of a position, for placing stars and the like where they look
// scattered but come out the same on every run.
unsigned hash2(int x, int y, unsigned seed);

}  // namespace artgen
