// SPDX-License-Identifier: BSD-2-Clause
// The reader's entry: start-up, title, menu, farewell.
#pragma once

#include <cstdint>

// Runs the whole program; returns 0 after a normal end.  The fatal failures end it
// through exit_program instead.
std::int16_t quorv_main();

// One piece instead of the magazine: the issue shown holds its strips of 80 columns, in order.
// The first rolls in; Left and Right pan to the strip beside; Esc or Enter ends the program.
// The piece's name and where it is stand on the screen's last row.  b plays the piece (its
// bytes, file kPieceFileName, read as `name` says) at modem speed, from 2400 baud, and Esc
// comes back.  With `baud` other than 0 the piece is played at that speed first, and Esc then
// ends the program.
struct PieceLook;
std::int16_t quorv_view_piece(const char* name, std::uint32_t baud, const PieceLook& look);

// What a piece asks of the VGA beyond mode 3: set before it is shown.
struct PieceLook {
    bool ice = false;                       // attribute bit 7 a bright background (blink off)
    int dots = 0;                           // 8 for 8-dot characters; else the mode's 9
    const std::uint8_t* font = nullptr;     // its own glyphs, one byte a line
    int font_height = 0, font_glyphs = 0;   // a font of the mode's 16 lines is loaded, others not
    const std::uint8_t* palette = nullptr;  // 16 colours, R G B, 6 bits each
    int code_page = 437;                    // the code page the ROM font's characters are read as
};
