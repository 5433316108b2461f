// SPDX-License-Identifier: BSD-2-Clause
// Shaded block art: colour ramps stepped through the light, medium and dark shade glyphs, so
// that a tone between two colours shows as a mix of them the way hand-drawn ANSI does it.
#pragma once

#include <functional>
#include <vector>

#include "tools/draw/draw.h"

namespace artgen {

using namespace draw;

// A ramp is a list of colours from dark to light (or any order); between each neighbouring
// pair it has three mixed steps (light, medium and dark shade), so a ramp of n colours has
// 4n - 3 levels.  Two neighbouring colours should not both be bright, or their mix falls back
// to solid blocks.
using Ramp = std::vector<int>;

int ramp_levels(const Ramp& r);
int ramp_level(const Ramp& r, double tone);  // tone 0..1, clamped
Cell ramp_cell(const Ramp& r, int level);
int ramp_solid(const Ramp& r, int level);  // the colour that covers most of that level's cell

using MaskFn = std::function<bool(int px, int py)>;
using ToneFn = std::function<double(double x, double y)>;  // tone at a pixel-space point

// Shades every cell whose two pixels are inside the mask with the ramp, at the tone taken at
// the cell's centre; a cell cut by the mask's edge gets a half block in its majority colour
// so the outline keeps half-block precision.  With dithered set, neighbouring cells break up
// the bands between levels with an ordered pattern.
void shade(Canvas& c, const MaskFn& mask, const ToneFn& tone, const Ramp& ramp, bool dithered = false);
void shade_box(Canvas& c, int x0, int y0, int x1, int y1, const MaskFn& mask, const ToneFn& tone,
               const Ramp& ramp, bool dithered = false);  // pixel box [x0,x1) x [y0,y1)

// Diffuse light on a sphere seen face on: (nx, ny) is the point in the unit disc, (lx, ly)
// the direction the light comes from across the picture (negative: from the left / top).
// Returns 0 (unlit) .. 1; points outside the disc count as on its rim.
double sphere_light(double nx, double ny, double lx = -0.5, double ly = -0.55);

// Vertical gradient through a ramp over pixel rows [y0, y1), full width.
void vertical_gradient(Canvas& c, int y0, int y1, const Ramp& ramp, bool dithered = false);

}  // namespace artgen
