// SPDX-License-Identifier: BSD-2-Clause
// The drawing surface of the pictures the build draws, the built-in screens and the top-20
// pieces: a grid of 80-column text-mode cells that can also be painted as half-block pixels,
// two to a cell.  Every position is column first: a cell at (x, row), a pixel at (x, pixel
// row), pixel row py being the upper half of text row py / 2 when even, the lower when odd.
// Anything placed outside the canvas is dropped, so shapes may overhang its edges.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/pc/cp437.h"
#include "platform/pc/text_mode.h"

namespace draw {

constexpr int kColumns = kTextColumns;

// The VGA's 16 text colours by name (platform/pc/vga_palette.h holds how they look).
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

// The code page's block, shade and dot glyphs.
enum : std::uint8_t {
    kFull = platform::cp437::kFullBlock,
    kUpper = platform::cp437::kUpperHalf,
    kLower = platform::cp437::kLowerHalf,
    kLeft = platform::cp437::kLeftHalf,
    kRight = platform::cp437::kRightHalf,
    kLight = platform::cp437::kLightShade,
    kMedium = platform::cp437::kMediumShade,
    kDark = platform::cp437::kDarkShade,
    kSquare = 0xFE,
    kDot = 0xFA,
    kBullet = 0xF9,
};

// One cell: a character and its attribute (foreground in the low nibble, background in bits
// 4-6; the pictures never blink).
struct Cell {
    std::uint8_t ch;
    std::uint8_t attr;
};

constexpr std::uint8_t attr_of(int fg, int bg)
{
    return static_cast<std::uint8_t>((bg & 7) << 4 | (fg & 15));
}
inline int fg_of(Cell cell) { return attr_foreground(cell.attr); }
inline int bg_of(Cell cell) { return attr_background(cell.attr); }

// How a cell shows the two pixels painted into it.  A cell holds one bright colour at most
// (the background has only the eight dim ones), so two different bright pixels lose one to
// its dim twin.
enum class Fold {
    // The built-in screens: the lower pixel gives way; a cell of one colour is a full block
    // on black, and black a blank.  A pixel reads back as the cell shows it.
    kPlain,
    // The pieces: the pixel whose dim twin is the worse likeness stays bright; a cell of one
    // colour is a full block on its dim twin.  A pixel reads back as it was painted, so
    // painting one half of a cell keeps what the other half was meant to be.
    kLikeness,
};

struct Canvas {
    int rows = 0;
    Fold fold = Fold::kPlain;
    std::vector<Cell> cells;
    // With Fold::kLikeness, the colour each pixel was painted, two a cell (upper, lower);
    // -1 where the cell was written as a character.
    std::vector<std::int8_t> halves;
};

// A canvas of rows text rows, every pixel background.
Canvas make_canvas(int rows, Fold fold, int background = kBlack);
inline int pixel_height(const Canvas& c) { return 2 * c.rows; }

// Cells.
void put(Canvas& c, int x, int y, std::uint8_t ch, std::uint8_t attr);
inline void put(Canvas& c, int x, int y, Cell cell) { put(c, x, y, cell.ch, cell.attr); }
Cell cell_at(const Canvas& c, int x, int y);                      // a blank on black outside the canvas
void fill(Canvas& c, int x0, int y0, int x1, int y1, Cell cell);  // cells x0..x1 of rows y0..y1
void text(Canvas& c, int x, int y, std::string_view s, std::uint8_t attr);
void centred(Canvas& c, int y, std::string_view s, std::uint8_t attr);

// Half-block pixels; outside the canvas a pixel reads as black.
int pixel(const Canvas& c, int x, int py);
void plot(Canvas& c, int x, int py, int colour);
void hline(Canvas& c, int x0, int x1, int py, int colour);   // pixels x0..x1
void vline(Canvas& c, int x, int py0, int py1, int colour);  // pixel rows py0..py1
void box(Canvas& c, int x0, int py0, int x1, int py1, int colour);
void disc(Canvas& c, int cx, int cy, int radius, int colour);  // centre and radius in pixels

// The cell that shows an upper and a lower pixel, by a fold's rule.
Cell fold_pixels(Fold fold, int top, int bottom);

// The dim colour (0-7) a colour falls back to: 8-15 lose their intensity.
int dim_of(int colour);

// The picture as raw text-mode rows: character then attribute, kRowBytes a row.
std::vector<std::uint8_t> to_bytes(const Canvas& c);

// A set of pixels, for lettering and shapes painted in several passes (shadow, outline, fill).
struct Mask {
    int w = 0, h = 0;
    std::vector<std::uint8_t> bits;
};
Mask make_mask(int w, int h);
inline Mask make_mask(const Canvas& c) { return make_mask(kColumns, pixel_height(c)); }
bool at(const Mask& m, int x, int y);  // false outside the mask
void set(Mask& m, int x, int y);       // nothing outside the mask

}  // namespace draw
