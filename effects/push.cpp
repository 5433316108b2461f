// SPDX-License-Identifier: BSD-2-Clause
// The background push: the screen moves left one column per step while the new image
// comes in at the right edge.
#include "effects/effects.h"
#include "platform/pc/services.h"

// Cells 1-79 of every row move to 0-78; column 79 becomes the empty cell (0, attribute 0).
// The copy runs upward, which is safe in place since the destination lies below the source.
void shift_screen_left()
{
    for (int r = 0; r < kTextRows; ++r) {
        far_copy(text_buffer + r * kRowBytes, text_buffer + r * kRowBytes + 2, kRowBytes - 2);
        text_buffer[cell_offset(r, kLastColumn)] = 0;
        text_buffer[cell_offset(r, kLastColumn) + 1] = 0;
    }
}

// After step i, screen columns 79-i to 79 show image columns 0 to i; after 80 steps the
// screen is the image.  No pacing: it runs as fast as the copying allows.
void push_transition(const std::uint8_t* image)
{
    for (int i = 0; i < kTextColumns; ++i) {
        shift_screen_left();
        for (int r = 0; r < kTextRows; ++r) {
            text_buffer[cell_offset(r, kLastColumn)] = image[cell_offset(r, i)];
            text_buffer[cell_offset(r, kLastColumn) + 1] = image[cell_offset(r, i) + 1];
        }
    }
}
