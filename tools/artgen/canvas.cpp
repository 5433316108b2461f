// SPDX-License-Identifier: BSD-2-Clause
// Cell and half-block pixel storage of the art generator, and the rules that fold two pixel
// colours into one text-mode cell.
#include "tools/artgen/canvas.h"

namespace artgen {

namespace {

// RGB of the VGA text palette, for choosing which of two bright colours to give up.
static const int kRgb[16][3] = {
    {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},   {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};

int distance(int a, int b)
{
    int d = 0;
    for (int i = 0; i < 3; ++i) d += (kRgb[a][i] - kRgb[b][i]) * (kRgb[a][i] - kRgb[b][i]);
    return d;
}

std::uint8_t attr_of(int fg, int bg) { return static_cast<std::uint8_t>(((bg & 7) << 4) | (fg & 15)); }

bool inside(const Canvas& c, int x, int y) { return x >= 0 && x < kCols && y >= 0 && y < c.rows; }

}  // namespace

Canvas make_canvas(int rows, int background)
{
    Canvas c;
    c.rows = rows;
    c.cells.assign(static_cast<std::size_t>(rows) * kCols, resolve_halves(background, background));
    c.halves.assign(static_cast<std::size_t>(rows) * kCols * 2, static_cast<std::int8_t>(background));
    return c;
}

void put(Canvas& c, int x, int y, std::uint8_t ch, int fg, int bg)
{
    if (!inside(c, x, y)) return;
    std::size_t i = static_cast<std::size_t>(y) * kCols + x;
    c.cells[i] = Cell{ch, attr_of(fg, bg)};
    c.halves[2 * i] = -1;
    c.halves[2 * i + 1] = -1;
}

Cell cell_at(const Canvas& c, int x, int y)
{
    if (!inside(c, x, y)) return Cell{' ', 0};
    return c.cells[static_cast<std::size_t>(y) * kCols + x];
}

int dim_of(int colour)
{
    // Dark grey has no dim form of its own; black is the closer match on the dark side
    // that pictures use it for (shadows, night).
    return colour < 8 ? colour : colour - 8;
}

Cell resolve_halves(int top, int bottom)
{
    if (top == bottom) return Cell{0xDB, attr_of(top, top < 8 ? top : 0)};
    if (bottom < 8) return Cell{0xDF, attr_of(top, bottom)};
    if (top < 8) return Cell{0xDC, attr_of(bottom, top)};
    // Both bright: keep the one whose dim form would be the worse likeness.
    if (distance(bottom, dim_of(bottom)) <= distance(top, dim_of(top)))
        return Cell{0xDF, attr_of(top, dim_of(bottom))};
    return Cell{0xDC, attr_of(bottom, dim_of(top))};
}

int half_colour(Cell cell, bool bottom)
{
    int fg = fg_of(cell), bg = bg_of(cell);
    switch (cell.ch) {
    case 0xDB: return fg;
    case 0xDF: return bottom ? bg : fg;
    case 0xDC: return bottom ? fg : bg;
    case 0xB2: return fg;
    default: return bg;  // blanks, light and medium shade, text
    }
}

int pixel(const Canvas& c, int px, int py)
{
    int x = px, y = py >> 1;
    if (!inside(c, x, y) || py < 0) return 0;
    std::size_t i = static_cast<std::size_t>(y) * kCols + x;
    int stored = c.halves[2 * i + (py & 1)];
    return stored >= 0 ? stored : half_colour(c.cells[i], py & 1);
}

void plot(Canvas& c, int px, int py, int colour)
{
    if (py < 0) return;
    int x = px, y = py >> 1;
    if (!inside(c, x, y)) return;
    std::size_t i = static_cast<std::size_t>(y) * kCols + x;
    int top = pixel(c, px, py & ~1);
    int bottom = pixel(c, px, py | 1);
    if (py & 1)
        bottom = colour;
    else
        top = colour;
    c.cells[i] = resolve_halves(top, bottom);
    c.halves[2 * i] = static_cast<std::int8_t>(top);
    c.halves[2 * i + 1] = static_cast<std::int8_t>(bottom);
}

std::vector<std::uint8_t> to_bytes(const Canvas& c)
{
    std::vector<std::uint8_t> out;
    out.reserve(c.cells.size() * 2);
    for (Cell cell : c.cells) {
        out.push_back(cell.ch);
        out.push_back(static_cast<std::uint8_t>(cell.attr & 0x7f));
    }
    return out;
}

}  // namespace artgen
