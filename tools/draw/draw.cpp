// SPDX-License-Identifier: BSD-2-Clause
// Cells, half-block pixels and the rules that fold two pixel colours into one cell.
#include "tools/draw/draw.h"

#include "platform/pc/dac.h"
#include "platform/pc/vga_palette.h"

namespace draw {
namespace {

bool inside(const Canvas& c, int x, int y) { return x >= 0 && x < kColumns && y >= 0 && y < c.rows; }

std::size_t index_of(int x, int y)
{
    return static_cast<std::size_t>(y) * kColumns + static_cast<std::size_t>(x);
}

// How far apart two of the 16 colours look, as the squared distance of their 8-bit RGB.
int distance(int a, int b)
{
    int d = 0;
    for (int k = 0; k < 3; ++k) {
        int delta = platform::dac_to_8bit(platform::kVgaColours[a][k]) -
                    platform::dac_to_8bit(platform::kVgaColours[b][k]);
        d += delta * delta;
    }
    return d;
}

// The colour of the upper or lower half of a cell as the eye reads it: shades count as their
// majority colour.
int half_colour(Cell cell, bool bottom)
{
    switch (cell.ch) {
    case kFull: return fg_of(cell);
    case kUpper: return bottom ? bg_of(cell) : fg_of(cell);
    case kLower: return bottom ? fg_of(cell) : bg_of(cell);
    case kDark: return fg_of(cell);
    default: return bg_of(cell);  // blanks, light and medium shade, text
    }
}

Cell fold_plain(int top, int bottom)
{
    if (top == bottom) return top == kBlack ? Cell{0x20, 0x07} : Cell{kFull, attr_of(top, kBlack)};
    if (bottom < 8) return Cell{kUpper, attr_of(top, bottom)};
    if (top < 8) return Cell{kLower, attr_of(bottom, top)};
    return Cell{kUpper, attr_of(top, dim_of(bottom))};
}

Cell fold_likeness(int top, int bottom)
{
    if (top == bottom) return Cell{kFull, attr_of(top, top < 8 ? top : kBlack)};
    if (bottom < 8) return Cell{kUpper, attr_of(top, bottom)};
    if (top < 8) return Cell{kLower, attr_of(bottom, top)};
    // Both bright: keep the one whose dim form would be the worse likeness.
    if (distance(bottom, dim_of(bottom)) <= distance(top, dim_of(top)))
        return Cell{kUpper, attr_of(top, dim_of(bottom))};
    return Cell{kLower, attr_of(bottom, dim_of(top))};
}

}  // namespace

Canvas make_canvas(int rows, Fold fold, int background)
{
    Canvas c;
    c.rows = rows;
    c.fold = fold;
    c.cells.assign(static_cast<std::size_t>(rows) * kColumns, fold_pixels(fold, background, background));
    c.halves.assign(static_cast<std::size_t>(rows) * kColumns * 2,
                    static_cast<std::int8_t>(fold == Fold::kLikeness ? background : -1));
    return c;
}

void put(Canvas& c, int x, int y, std::uint8_t ch, std::uint8_t attr)
{
    if (!inside(c, x, y)) return;
    std::size_t i = index_of(x, y);
    c.cells[i] = Cell{ch, static_cast<std::uint8_t>(attr & 0x7F)};
    c.halves[2 * i] = -1;
    c.halves[2 * i + 1] = -1;
}

Cell cell_at(const Canvas& c, int x, int y)
{
    return inside(c, x, y) ? c.cells[index_of(x, y)] : Cell{' ', 0};
}

void fill(Canvas& c, int x0, int y0, int x1, int y1, Cell cell)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) put(c, x, y, cell);
}

void text(Canvas& c, int x, int y, std::string_view s, std::uint8_t attr)
{
    for (std::size_t i = 0; i < s.size(); ++i)
        put(c, x + static_cast<int>(i), y, static_cast<std::uint8_t>(s[i]), attr);
}

void centred(Canvas& c, int y, std::string_view s, std::uint8_t attr)
{
    text(c, (kColumns - static_cast<int>(s.size())) / 2, y, s, attr);
}

int pixel(const Canvas& c, int x, int py)
{
    if (py < 0 || !inside(c, x, py >> 1)) return kBlack;
    std::size_t i = index_of(x, py >> 1);
    int painted = c.halves[2 * i + (py & 1)];
    return painted >= 0 ? painted : half_colour(c.cells[i], py & 1);
}

void plot(Canvas& c, int x, int py, int colour)
{
    if (py < 0 || !inside(c, x, py >> 1)) return;
    std::size_t i = index_of(x, py >> 1);
    int top = pixel(c, x, py & ~1), bottom = pixel(c, x, py | 1);
    ((py & 1) ? bottom : top) = colour;
    c.cells[i] = fold_pixels(c.fold, top, bottom);
    if (c.fold == Fold::kLikeness) {
        c.halves[2 * i] = static_cast<std::int8_t>(top);
        c.halves[2 * i + 1] = static_cast<std::int8_t>(bottom);
    }
}

void hline(Canvas& c, int x0, int x1, int py, int colour)
{
    for (int x = x0; x <= x1; ++x) plot(c, x, py, colour);
}

void vline(Canvas& c, int x, int py0, int py1, int colour)
{
    for (int py = py0; py <= py1; ++py) plot(c, x, py, colour);
}

void box(Canvas& c, int x0, int py0, int x1, int py1, int colour)
{
    for (int py = py0; py <= py1; ++py) hline(c, x0, x1, py, colour);
}

void disc(Canvas& c, int cx, int cy, int radius, int colour)
{
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (dx * dx + dy * dy <= radius * radius + radius / 2) plot(c, cx + dx, cy + dy, colour);
}

Cell fold_pixels(Fold fold, int top, int bottom)
{
    return fold == Fold::kPlain ? fold_plain(top, bottom) : fold_likeness(top, bottom);
}

int dim_of(int colour)
{
    // Dark grey has no dim form of its own; black is the closer match on the dark side
    // that pictures use it for (shadows, night).
    return colour < 8 ? colour : colour - 8;
}

std::vector<std::uint8_t> to_bytes(const Canvas& c)
{
    std::vector<std::uint8_t> out;
    out.reserve(c.cells.size() * 2);
    for (Cell cell : c.cells) {
        out.push_back(cell.ch);
        out.push_back(cell.attr);
    }
    return out;
}

Mask make_mask(int w, int h)
{
    Mask m;
    m.w = w;
    m.h = h;
    m.bits.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    return m;
}

bool at(const Mask& m, int x, int y)
{
    return x >= 0 && y >= 0 && x < m.w && y < m.h && m.bits[static_cast<std::size_t>(y) * m.w + x] != 0;
}

void set(Mask& m, int x, int y)
{
    if (x >= 0 && y >= 0 && x < m.w && y < m.h) m.bits[static_cast<std::size_t>(y) * m.w + x] = 1;
}

}  // namespace draw
