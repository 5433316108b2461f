// SPDX-License-Identifier: BSD-2-Clause
// The shape of the VGA text screen in mode 3, shared by the machine, the reader, the
// displays and the tools: 80 cells a row, each a character byte and an attribute byte.
#pragma once

#include <cstdint>

constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;                              // mode 3's own rows, with the 8x16 font
constexpr int kLastColumn = kTextColumns - 1;              // 79, the right edge
constexpr int kRowBytes = kTextColumns * 2;                // 160: one row of video memory
constexpr int kMaxTextRows = 50;                           // 80x50 with the 8x8 font on 400 lines
constexpr int kMaxScreenBytes = kMaxTextRows * kRowBytes;  // 8000

// Where the cell at row, column (both from 0) starts in a screen's bytes: its character
// there, its attribute in the byte after it.
constexpr int cell_offset(int row, int column) { return row * kRowBytes + column * 2; }

// An attribute's parts: the foreground colour in bits 0-3, the background in bits 4-6, and
// bit 7, which blinks the text, or with blinking off (iCE colours) is the background's
// bright bit, so that the background is the whole high nibble.
constexpr int attr_foreground(std::uint8_t attr) { return attr & 0x0F; }
constexpr int attr_background(std::uint8_t attr) { return (attr >> 4) & 7; }
constexpr bool attr_blink(std::uint8_t attr) { return (attr & 0x80) != 0; }
constexpr int attr_ice_background(std::uint8_t attr) { return attr >> 4; }
