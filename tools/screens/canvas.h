// SPDX-License-Identifier: BSD-2-Clause
// The surface every built-in screen is drawn on: text cells (CP437 character, attribute), plus
// a view of the same cells as a grid of half-block pixels, two to a cell, for shapes and scenery.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/pc/text_mode.h"

struct Screen {
    int rows;
    std::vector<std::uint8_t> bytes;
    explicit Screen(int r) : rows(r), bytes(static_cast<std::size_t>(r) * kRowBytes)
    {
        for (std::size_t i = 0; i < bytes.size(); i += 2) {
            bytes[i] = 0x20;
            bytes[i + 1] = 0x07;
        }
    }
    // Rows and columns from 0; anything outside the screen is dropped, so shapes may overhang.
    void put(int r, int c, std::uint8_t ch, std::uint8_t attr)
    {
        if (r < 0 || r >= rows || c < 0 || c >= 80) return;
        bytes[static_cast<std::size_t>(r) * kRowBytes + c * 2] = ch;
        bytes[static_cast<std::size_t>(r) * kRowBytes + c * 2 + 1] = attr & 0x7F;
    }
    std::uint8_t ch(int r, int c) const { return bytes[static_cast<std::size_t>(r) * kRowBytes + c * 2]; }
    std::uint8_t attr(int r, int c) const
    {
        return bytes[static_cast<std::size_t>(r) * kRowBytes + c * 2 + 1];
    }
    void text(int r, int c, const char* s, std::uint8_t attr)
    {
        for (int i = 0; s[i]; ++i) put(r, c + i, static_cast<std::uint8_t>(s[i]), attr);
    }
    void centred(int r, const char* s, std::uint8_t attr)
    {
        text(r, (80 - static_cast<int>(std::strlen(s))) / 2, s, attr);
    }
};

// One cell's look: a character and its attribute.
struct Tone {
    std::uint8_t ch;
    std::uint8_t attr;
};

constexpr std::uint8_t attr_of(int fg, int bg)
{
    return static_cast<std::uint8_t>((bg & 7) << 4 | (fg & 15));
}

enum : std::uint8_t {
    kFull = 0xDB,
    kUpper = 0xDF,
    kLower = 0xDC,
    kLeft = 0xDD,
    kRight = 0xDE,
    kLight = 0xB0,
    kMedium = 0xB1,
    kDark = 0xB2,
    kSquare = 0xFE,
    kDot = 0xFA,
    kBullet = 0xF9
};

void fill(Screen& s, int r0, int c0, int r1, int c1, Tone t);

// Half-block pixels: pixel row py is the upper half of text row py/2 when even, the lower half
// when odd.  Reading a shaded cell gives the colour that dominates it.
int pixel(const Screen& s, int py, int c);
void plot(Screen& s, int py, int c, int colour);
void hline(Screen& s, int py, int c0, int c1, int colour);
void vline(Screen& s, int c, int py0, int py1, int colour);
void box_px(Screen& s, int py0, int c0, int py1, int c1, int colour);

// A filled disc of half-block pixels; centre and radius in pixels.
void disc(Screen& s, int cy, int cx, int radius, int colour);
