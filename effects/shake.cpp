// SPDX-License-Identifier: BSD-2-Clause
// The farewell shake: the screen jolts one cell right and one cell left twenty times, 12 ms
// apart, and ends one cell left of where it was.
#include "effects/effects.h"
#include "platform/pc/services.h"

namespace {
constexpr int kShakes = 20;
constexpr std::uint16_t kPauseMs = 12;

void save_column(int col, std::uint8_t* save)
{
    for (int r = 0; r < kTextRows; ++r) {
        save[r * 2] = text_buffer[cell_offset(r, col)];
        save[r * 2 + 1] = text_buffer[cell_offset(r, col) + 1];
    }
}

void restore_column(int col, const std::uint8_t* save)
{
    for (int r = 0; r < kTextRows; ++r) {
        text_buffer[cell_offset(r, col)] = save[r * 2];
        text_buffer[cell_offset(r, col) + 1] = save[r * 2 + 1];
    }
}
}  // namespace

// Cells 0-78 move to 1-79 through a temporary, since the destination overlaps above the
// source; column 0 becomes the empty cell.
void shift_screen_right()
{
    std::uint8_t temp[kRowBytes - 2];
    for (int r = 0; r < kTextRows; ++r) {
        far_copy(temp, text_buffer + r * kRowBytes, kRowBytes - 2);
        far_copy(text_buffer + r * kRowBytes + 2, temp, kRowBytes - 2);
        text_buffer[r * kRowBytes] = 0;
        text_buffer[r * kRowBytes + 1] = 0;
    }
}

void shake_screen()
{
    std::uint8_t left_edge[kTextRows * 2];
    std::uint8_t right_edge[kTextRows * 2];
    save_column(0, left_edge);
    save_column(kLastColumn, right_edge);
    shift_screen_left();
    for (int i = 0; i < kShakes; ++i) {
        delay_ms(kPauseMs);
        shift_screen_right();
        restore_column(0, left_edge);  // at rest, complete
        delay_ms(kPauseMs);
        shift_screen_right();  // one cell right
        delay_ms(kPauseMs);
        shift_screen_left();
        restore_column(kLastColumn, right_edge);  // at rest, complete
        delay_ms(kPauseMs);
        shift_screen_left();  // one cell left
    }
}
