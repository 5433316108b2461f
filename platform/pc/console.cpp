// SPDX-License-Identifier: BSD-2-Clause
// Console output of the run-time library: a window on the screen, a current attribute,
// text written at the page-0 cursor with the control characters a DOS console obeys.
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/pc/machine.h"
#include "platform/pc/services.h"

using namespace platform;

namespace {

// The console has no cursor of its own: it shares the page-0 cursor with INT 10h.
int cur_col() { return video().cursor_col[0] + 1; }
int cur_row() { return video().cursor_row[0] + 1; }
void set_cur(int col, int row)
{
    vid_set_cursor(0, static_cast<std::uint8_t>(row - 1), static_cast<std::uint8_t>(col - 1));
}

void scroll_window_up()
{
    const ConsoleState& c = console();
    vid_scroll_up(1, c.attr, static_cast<std::uint8_t>(c.top - 1), static_cast<std::uint8_t>(c.left - 1),
                  static_cast<std::uint8_t>(c.bottom - 1), static_cast<std::uint8_t>(c.right - 1));
}

void line_feed()
{
    if (cur_row() < console().bottom)
        set_cur(cur_col(), cur_row() + 1);
    else
        scroll_window_up();
}

}  // namespace

void con_set_window(int left, int top, int right, int bottom)
{
    int rows = video().rows;
    if (left < 1 || top < 1 || right > kTextColumns || bottom > rows || left > right || top > bottom) return;
    console() = ConsoleState{left, top, right, bottom, console().attr};
    set_cur(left, top);
}

void con_clear()
{
    const ConsoleState& c = console();
    machine_charge_vram(0, static_cast<std::uint32_t>((c.bottom - c.top + 1) * (c.right - c.left + 1) * 2));
    for (int r = c.top; r <= c.bottom; ++r)
        for (int col = c.left; col <= c.right; ++col) {
            std::uint8_t* p = text_buffer + cell_offset(r - 1, col - 1);
            p[0] = 0x20;
            p[1] = c.attr;
        }
    set_cur(c.left, c.top);
}

void con_set_attr(std::uint8_t attr) { console().attr = attr; }

void con_goto(int column, int row)
{
    const ConsoleState& c = console();
    int col = c.left + column - 1;
    int r = c.top + row - 1;
    if (column < 1 || row < 1 || col > c.right || r > c.bottom) return;
    set_cur(col, r);
}

void con_putc(std::uint8_t ch)
{
    const ConsoleState& c = console();
    switch (ch) {
    case '\n': line_feed(); return;
    case '\r': set_cur(c.left, cur_row()); return;
    case 0x07:  // the bell: this PC has no speaker to sound
        return;
    case 0x08:
        if (cur_col() > c.left) set_cur(cur_col() - 1, cur_row());
        return;
    default: break;
    }
    machine_charge_vram(0, 2);
    std::uint8_t* p = text_buffer + cell_offset(cur_row() - 1, cur_col() - 1);
    p[0] = ch;
    p[1] = c.attr;
    if (cur_col() < c.right) {
        set_cur(cur_col() + 1, cur_row());
    } else {
        set_cur(c.left, cur_row());
        line_feed();
    }
}

void con_print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (n > 0) {
        std::vector<char> text(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        for (int i = 0; i < n; ++i) con_putc(static_cast<std::uint8_t>(text[i]));
    }
    va_end(again);
}

void con_cursor(int shape)
{
    VideoState& v = video();
    switch (shape) {
    case 0:  // bit 5 of the cursor start register turns the cursor off
        v.cursor_start = 0x20;
        v.cursor_end = 0x00;
        break;
    case 1:
        v.cursor_start = 0;
        v.cursor_end = 7;
        break;
    default:  // the normal underline: scan lines 6-7
        v.cursor_start = 6;
        v.cursor_end = 7;
        break;
    }
}
