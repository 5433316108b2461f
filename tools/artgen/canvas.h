// SPDX-License-Identifier: BSD-2-Clause
// The drawing surface of the art generator: a grid of 80-column text-mode cells that can also
// be painted as a grid of half-block pixels, two to a cell, so that pixel art and shaded block
// art can be mixed freely on one picture.
#pragma once

#include <cstdint>
#include <vector>

namespace artgen {

constexpr int kCols = 80;

// The standard VGA text colours, by name, for readable palettes.
enum Colour : int {
    kBlack,
    kBlue,
    kGreen,
    kCyan,
    kRed,
    kMagenta,
    kBrown,
    kLightGrey,
    kDarkGrey,
    kLightBlue,
    kLightGreen,
    kLightCyan,
    kLightRed,
    kLightMagenta,
    kYellow,
    kWhite,
};

struct Cell {
    std::uint8_t ch;
    std::uint8_t attr;  // foreground in the low nibble, background in bits 4-6, never blink
};

struct Canvas {
    int rows = 0;
    std::vector<Cell> cells;
    // The colour each half-block pixel was painted, two per cell (top, bottom), or -1 where
    // the cell was written as a character.  Painting one half of a cell keeps what the other
    // half was meant to be, even when the cell could only show an approximation of it.
    std::vector<std::int8_t> halves;
};

Canvas make_canvas(int rows, int background = kBlack);
inline int pixel_height(const Canvas& c) { return 2 * c.rows; }

// Cell access; out-of-range writes are ignored so that shapes may run off the edge.
void put(Canvas& c, int x, int y, std::uint8_t ch, int fg, int bg);
Cell cell_at(const Canvas& c, int x, int y);
inline int fg_of(Cell cell) { return cell.attr & 0x0f; }
inline int bg_of(Cell cell) { return (cell.attr >> 4) & 0x07; }

// Half-block pixel access: pixel (px, py) is the top (even py) or bottom (odd py) half of
// cell (px, py / 2).
int pixel(const Canvas& c, int px, int py);
void plot(Canvas& c, int px, int py, int colour);

// The cell that shows two stacked colours as well as text mode allows: only the foreground
// can be bright, so two different bright colours lose one of them to its dim counterpart.
Cell resolve_halves(int top, int bottom);

// The dim colour (0-7) nearest in hue to a colour; 8-15 lose their intensity.
int dim_of(int colour);

// The colour of the top or bottom half of a cell as the eye reads it: shades count as their
// majority colour.
int half_colour(Cell cell, bool bottom);

// The picture as raw text-mode rows: character then attribute, 160 bytes a row.
std::vector<std::uint8_t> to_bytes(const Canvas& c);

}  // namespace artgen
