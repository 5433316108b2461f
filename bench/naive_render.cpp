// SPDX-License-Identifier: BSD-2-Clause
// A renderer that writes everything: the baseline of the wire figures.  Its colour
// encodings follow the usual terminal forms (24-bit, the xterm 256-colour cube and grey
// ramp, the 16 ANSI colours) so that its bytes are what a simple implementation would send.
#include "bench/naive_render.h"

#include "platform/pc/cp437.h"
#include "platform/pc/vga_palette.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace bench {
namespace {

// The 16 text colours of the VGA after a mode set, 6-bit R, G, B.
constexpr const auto& kVga16 = platform::kVgaColours;

int to_8bit(int v) { return (v << 2) | (v >> 4); }

int cube_256(const std::uint8_t rgb[3])
{
    auto level = [](int v8) { return v8 < 48 ? 0 : v8 < 115 ? 1 : (v8 - 35) / 40; };
    return 16 + 36 * level(to_8bit(rgb[0])) + 6 * level(to_8bit(rgb[1])) + level(to_8bit(rgb[2]));
}

int nearest_16(const std::uint8_t rgb[3])
{
    int best = 0, best_d = INT_MAX;
    for (int i = 0; i < 16; ++i) {
        int dr = rgb[0] - kVga16[i][0], dg = rgb[1] - kVga16[i][1], db = rgb[2] - kVga16[i][2];
        int d = dr * dr + dg * dg + db * db;
        if (d < best_d) {
            best_d = d;
            best = i;
        }
    }
    return best;
}

void append_colour(platform::ColourMode mode, const std::uint8_t rgb[3], bool background, std::string& out)
{
    char buf[32];
    switch (mode) {
    case platform::ColourMode::kTrueColour:
        std::snprintf(buf, sizeof buf, "%d;2;%d;%d;%d", background ? 48 : 38, to_8bit(rgb[0]),
                      to_8bit(rgb[1]), to_8bit(rgb[2]));
        break;
    case platform::ColourMode::k256:
        std::snprintf(buf, sizeof buf, "%d;5;%d", background ? 48 : 38, cube_256(rgb));
        break;
    case platform::ColourMode::k16: {
        int vga = nearest_16(rgb);
        int ansi = (vga & 2) | ((vga & 1) << 2) | ((vga & 4) >> 2);
        std::snprintf(buf, sizeof buf, "%d",
                      (vga >= 8 ? (background ? 100 : 90) : (background ? 40 : 30)) + ansi);
        break;
    }
    }
    out += buf;
}

struct Look {
    std::uint8_t ch;
    const std::uint8_t* fg;
    const std::uint8_t* bg;
};

Look look_of(const platform::Frame& f, int i)
{
    std::uint8_t attr = f.cells[i * 2 + 1];
    int fg = attr_foreground(attr), bg = attr_background(attr);
    if (attr_blink(attr) && !f.blink_shown) fg = bg;
    return Look{f.cells[i * 2], f.palette[fg], f.palette[bg]};
}

bool same_rgb(const std::uint8_t* a, const std::uint8_t* b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

}  // namespace

void naive_render(platform::ColourMode mode, int cols, int rows, const platform::Frame& f, std::string& out)
{
    int ox = cols > 80 ? (cols - 80) / 2 : 0;
    int oy = rows > f.rows ? (rows - f.rows) / 2 : 0;
    char buf[32];
    for (int y = 0; y < f.rows && y < rows; ++y) {
        std::snprintf(buf, sizeof buf, "\x1b[%d;%dH", oy + y + 1, ox + 1);
        out += buf;
        for (int x = 0; x < 80; ++x) {
            Look c = look_of(f, y * 80 + x);
            out += "\x1b[";
            append_colour(mode, c.fg, false, out);
            out += ';';
            append_colour(mode, c.bg, true, out);
            out += 'm';
            char glyph[4];
            out.append(glyph, static_cast<std::size_t>(platform::cp437_to_utf8(c.ch, glyph)));
        }
    }
}

std::size_t changed_cells(const platform::Frame* prev, const platform::Frame& cur)
{
    std::size_t cells = static_cast<std::size_t>(cur.rows) * 80;
    if (!prev || prev->rows != cur.rows) return cells;
    std::size_t n = 0;
    for (std::size_t i = 0; i < cells; ++i) {
        Look a = look_of(*prev, static_cast<int>(i)), b = look_of(cur, static_cast<int>(i));
        bool differs =
            a.ch != b.ch || !same_rgb(a.bg, b.bg) || (!platform::cp437_blank(b.ch) && !same_rgb(a.fg, b.fg));
        if (differs) ++n;
    }
    return n;
}

}  // namespace bench
