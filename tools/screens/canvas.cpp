// SPDX-License-Identifier: BSD-2-Clause
// Cell and half-block pixel drawing shared by the screens.
#include "canvas.h"

void fill(Screen& s, int r0, int c0, int r1, int c1, Tone t)
{
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) s.put(r, c, t.ch, t.attr);
}

namespace {

// The two pixel colours a cell shows, as near as half blocks can say it.
void decode(std::uint8_t ch, std::uint8_t attr, int& top, int& bottom)
{
    int fg = attr & 15, bg = (attr >> 4) & 7;
    switch (ch) {
    case kFull:
    case kDark: top = bottom = fg; break;
    case kUpper:
        top = fg;
        bottom = bg;
        break;
    case kLower:
        top = bg;
        bottom = fg;
        break;
    default: top = bottom = bg; break;
    }
}

// Two pixels into one cell.  A cell holds one bright colour at most (the background has only
// the eight dark ones), so when both halves are bright the lower one falls back to its dark twin.
Tone encode(int top, int bottom)
{
    if (top == bottom) return top == 0 ? Tone{0x20, 0x07} : Tone{kFull, attr_of(top, 0)};
    if (bottom < 8) return Tone{kUpper, attr_of(top, bottom)};
    if (top < 8) return Tone{kLower, attr_of(bottom, top)};
    return Tone{kUpper, attr_of(top, bottom - 8)};
}

}  // namespace

int pixel(const Screen& s, int py, int c)
{
    int r = py >> 1;
    if (py < 0 || r >= s.rows || c < 0 || c >= 80) return 0;
    int top, bottom;
    decode(s.ch(r, c), s.attr(r, c), top, bottom);
    return (py & 1) ? bottom : top;
}

void plot(Screen& s, int py, int c, int colour)
{
    int r = py >> 1;
    if (py < 0 || r >= s.rows || c < 0 || c >= 80) return;
    int top, bottom;
    decode(s.ch(r, c), s.attr(r, c), top, bottom);
    ((py & 1) ? bottom : top) = colour;
    Tone t = encode(top, bottom);
    s.put(r, c, t.ch, t.attr);
}

void hline(Screen& s, int py, int c0, int c1, int colour)
{
    for (int c = c0; c <= c1; ++c) plot(s, py, c, colour);
}

void vline(Screen& s, int c, int py0, int py1, int colour)
{
    for (int py = py0; py <= py1; ++py) plot(s, py, c, colour);
}

void box_px(Screen& s, int py0, int c0, int py1, int c1, int colour)
{
    for (int py = py0; py <= py1; ++py) hline(s, py, c0, c1, colour);
}

void disc(Screen& s, int cy, int cx, int radius, int colour)
{
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (dx * dx + dy * dy <= radius * radius + radius / 2) plot(s, cy + dy, cx + dx, colour);
}
