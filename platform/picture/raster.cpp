// SPDX-License-Identifier: BSD-2-Clause
// Text mode 3 as the VGA scanned it out.  Per scan line of a character row, each cell gives
// 8 dots from its glyph's line in the loaded font and, with the 9-dot clock, a ninth dot: a
// copy of the eighth for the line-graphics codes C0h-DFh, so box lines join, and background
// for all others.  With blink enabled (the power-on setting) attribute bit 7 blinks the
// foreground and the background has only colours 0-7.  The cursor replaces the glyph's dots
// on its scan lines with the cell's foreground colour.
#include "platform/picture/raster.h"

#include <algorithm>
#include <cstring>

#include "platform/pc/dac.h"
#include "platform/pc/text_mode.h"
#include "platform/pc/vga_timing.h"
#include "platform/picture/vga_font.h"

namespace platform {
namespace {

constexpr int kCellWidth = 9;

bool line_graphics(std::uint8_t ch) { return ch >= 0xC0 && ch <= 0xDF; }

// What one cell draws on every scan line of its row.
template <class Pixel>
struct CellInk {
    const std::uint8_t* glyph;  // one byte a scan line
    Pixel fg, bg, cursor;       // the cursor keeps the foreground even while the text is hidden
    bool ninth;                 // the ninth dot repeats the eighth
};

// The glyphs a frame is drawn with: its own font, or the ROM's for its cell height.
struct Glyphs {
    const std::uint8_t* bits;
    int height;
    const TextFont* font;  // null for the ROM's
    const std::uint8_t* glyph(std::uint8_t ch, std::uint8_t attr) const
    {
        return font ? font->glyph(glyph_index(*font, ch, attr)) : bits + ch * height;
    }
};

Glyphs glyphs_of(const Frame& f)
{
    if (f.font) return {nullptr, f.font->height, f.font.get()};
    if (f.char_height == 8) return {&vga_font_8x8[0][0], 8, nullptr};
    return {&vga_font_8x16[0][0], 16, nullptr};
}

// The colours of a cell in a phase of the blink (display.h says how the attribute gives them).
struct CellColours {
    int fg, bg, cursor;
};
CellColours colours_of(const Frame& f, std::uint8_t attr, BlinkPhase phase)
{
    int bg = cell_background(f, attr), own = cell_foreground(f, attr);
    return {cell_text_hidden(f, attr, phase.text_shown) ? bg : own, bg, own};
}

template <class Pixel>
void draw(const Frame& f, BlinkPhase phase, const Pixel colour[16], Pixel* out)
{
    const Glyphs g = glyphs_of(f);
    const int height = g.height;
    const int width = picture_width(f), cell_width = width / kTextColumns;
    const int rows = std::clamp(f.rows, 0, std::min(kMaxTextRows, kPictureHeight / height));
    const bool cursor = f.cursor_visible && phase.cursor_shown && f.cursor_row >= 0 && f.cursor_row < rows &&
                        f.cursor_col >= 0 && f.cursor_col < kTextColumns;
    const int cursor_first = std::max(f.cursor_start, 0), cursor_last = std::min(f.cursor_end, height - 1);

    CellInk<Pixel> cells[kTextColumns];
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < kTextColumns; ++col) {
            std::uint8_t ch = f.cells[cell_offset(row, col)];
            std::uint8_t attr = f.cells[cell_offset(row, col) + 1];
            CellColours c = colours_of(f, attr, phase);
            cells[col] = {g.glyph(ch, attr), colour[c.fg], colour[c.bg], colour[c.cursor],
                          cell_width == 9 && line_graphics(ch)};
        }
        for (int line = 0; line < height; ++line) {
            Pixel* p = out + (row * height + line) * width;
            for (int col = 0; col < kTextColumns; ++col, p += cell_width) {
                const CellInk<Pixel>& c = cells[col];
                std::uint8_t bits = c.glyph[line];
                Pixel fg = c.fg;
                if (cursor && row == f.cursor_row && col == f.cursor_col && line >= cursor_first &&
                    line <= cursor_last) {
                    bits = 0xFF;
                    fg = c.cursor;
                }
                for (int dot = 0; dot < 8; ++dot) p[dot] = (bits << dot) & 0x80 ? fg : c.bg;
                if (cell_width == 9) p[8] = c.ninth && (bits & 1) ? fg : c.bg;
            }
        }
    }
    // Lines below the last row show the overscan colour, which is DAC entry 0 like colour 0.
    std::fill(out + rows * height * width, out + width * kPictureHeight, colour[0]);
}

}  // namespace

int picture_width(const Frame& f) { return f.dot_width == 8 ? kTextColumns * 8 : kPictureWidth; }

BlinkPhase blink_phase_at(Nanos t)
{
    std::uint64_t n = vsyncs_by(t);
    return {(n / kBlinkFrames) % 2 == 0, (n / kCursorBlinkFrames) % 2 == 0};
}

BlinkPhase blink_phase_of(const Frame& f) { return {f.blink_shown, blink_phase_at(f.time).cursor_shown}; }

std::optional<Nanos> next_blink_edge(const Frame& f, Nanos t)
{
    const int period = f.cursor_visible ? kCursorBlinkFrames : has_blinking_text(f) ? kBlinkFrames : 0;
    if (period == 0) return std::nullopt;
    // Vertical sync number n (from 1) starts at kVsyncStartNs + (n - 1) frames; the phase
    // changes at each one whose number is a multiple of the period.
    const std::uint64_t next = (vsyncs_by(t) / period + 1) * period;
    return kVsyncStartNs + static_cast<Nanos>(next - 1) * kFrameNs;
}

void raster_palette(const Frame& f, std::uint8_t rgba[16][4])
{
    for (int c = 0; c < 16; ++c) {
        for (int k = 0; k < 3; ++k) rgba[c][k] = dac_to_8bit(f.palette[c][k] & 0x3F);
        rgba[c][3] = 255;
    }
}

void raster_indices(const Frame& f, BlinkPhase phase, std::uint8_t* pixels)
{
    static constexpr std::uint8_t kIdentity[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    draw(f, phase, kIdentity, pixels);
}

void raster_pixels(const Frame& f, BlinkPhase phase, const std::uint32_t colour[16], std::uint32_t* pixels)
{
    draw(f, phase, colour, pixels);
}

void raster_rgba(const Frame& f, BlinkPhase phase, std::uint32_t* pixels)
{
    std::uint8_t rgba[16][4];
    raster_palette(f, rgba);
    std::uint32_t colour[16];
    for (int c = 0; c < 16; ++c) std::memcpy(&colour[c], rgba[c], 4);
    raster_pixels(f, phase, colour, pixels);
}

}  // namespace platform
