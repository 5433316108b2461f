// SPDX-License-Identifier: BSD-2-Clause
// The picture a VGA in text mode 3 put on the monitor for a frame: 720x400 pixels whatever
// the row count, 80x25 in 9x16 cells or 80x50 in 9x8 cells, drawn with the IBM ROM fonts;
// or with a font the program loaded, and 640x400 when characters are 8 dots wide.
// Pure functions of a Frame, with no dependency beyond the standard library, so every
// pixel display (a picture file, a window, a browser canvas) draws the same picture.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/pc/display.h"

namespace platform {

constexpr int kPictureWidth = 720;
constexpr int kPictureHeight = 400;
constexpr int kPicturePixels = kPictureWidth * kPictureHeight;  // room for either width

// The frame's picture width: 720, or 640 with 8-dot characters.  Its height is always 400.
int picture_width(const Frame& f);

// The two blinks of text mode at one moment.  Both run off the count of vertical syncs:
// attribute bit 7's text 16 shown and 16 hidden, the cursor 8 shown and 8 hidden.
struct BlinkPhase {
    bool text_shown = true;  // blinking text shown; hidden, it takes its background colour
    bool cursor_shown = true;
};

// The phases at virtual time t, for a display that keeps showing a frame while time passes.
BlinkPhase blink_phase_at(Nanos t);

// The phases a frame was presented in: its own attribute phase, the cursor's from its time.
BlinkPhase blink_phase_of(const Frame& f);

// The first moment after virtual time t at which the frame's picture changes by blinking
// alone: the next edge of the cursor's blink when the cursor shows, else of the text's when
// a cell blinks.  Empty when nothing on the frame blinks.
std::optional<Nanos> next_blink_edge(const Frame& f, Nanos t);

// The frame's 16 colours in 8-bit RGB, alpha 255: entry c is text colour c.
void raster_palette(const Frame& f, std::uint8_t rgba[16][4]);

// Draws the frame as picture_width(f) x 400 colour numbers (0-15, see raster_palette), row
// by row from the top left, into a buffer of kPicturePixels.
void raster_indices(const Frame& f, BlinkPhase phase, std::uint8_t* pixels);

// Draws the frame as picture_width(f) x 400 pixels of the host's own format, row by row from
// the top left: colour[c] is the pixel for text colour c (see raster_palette).
void raster_pixels(const Frame& f, BlinkPhase phase, const std::uint32_t colour[16], std::uint32_t* pixels);

// Draws the frame as picture_width(f) x 400 RGBA pixels, row by row from the top left.  Each
// uint32_t holds the bytes R, G, B, A in that order in memory, whatever the host's byte
// order: SDL's SDL_PIXELFORMAT_RGBA32, a canvas's ImageData, libpng's RGBA rows.
void raster_rgba(const Frame& f, BlinkPhase phase, std::uint32_t* pixels);

}  // namespace platform
