// SPDX-License-Identifier: BSD-2-Clause
// TundraDraw: a header, then characters drawn left to right, with codes that move the cursor
// or set the foreground and background to any 24-bit colour.  The canvas keeps 16 colours:
// the VGA's own when every colour used is one of them, else the colours in the order the
// file first uses them, else (more than 16) the nearest of the VGA's.
#include <algorithm>
#include <cstring>
#include <vector>

#include "formats/formats.h"
#include "formats/support.h"

// The 4-byte colour of a code is 0 R G B, big-endian; some editors put FFh in the first byte.

namespace formats {
namespace {

constexpr std::size_t kHeader = 9;  // 18h "TUNDRA24"
constexpr std::uint8_t kPosition = 1, kForeground = 2, kBackground = 4, kBoth = 6;

struct TrueCell {
    std::uint8_t ch = kBlankChar;
    std::uint32_t fg = 0xAAAAAA, bg = 0;
};

std::uint32_t u32be(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::uint32_t>(b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]);
}

Rgb rgb(std::uint32_t v)
{
    return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v)};
}

int nearest(const Palette& p, Rgb c)
{
    int best = 0;
    long best_d = -1;
    for (int i = 0; i < 16; ++i) {
        long dr = p[i].r - c.r, dg = p[i].g - c.g, db = p[i].b - c.b;
        long d = dr * dr + dg * dg + db * db;
        if (best_d < 0 || d < best_d) best = i, best_d = d;
    }
    return best;
}

// True when the colour is one of the VGA's 16 as an editor stores it: TundraDraw writes the
// DAC's 6-bit levels scaled its own way (ABh, 57h for AAh, 55h), so a few steps either way
// are the same colour.
bool near_vga(Rgb c)
{
    const Rgb& v = vga_palette()[nearest(vga_palette(), c)];
    auto close = [](int a, int b) { return a - b <= 4 && b - a <= 4; };
    return close(v.r, c.r) && close(v.g, c.g) && close(v.b, c.b);
}

// The colours used, in order of first use.
std::vector<std::uint32_t> colours_used(const std::vector<TrueCell>& cells)
{
    std::vector<std::uint32_t> used;
    for (const TrueCell& t : cells)
        for (std::uint32_t v : {t.fg, t.bg})
            if (std::find(used.begin(), used.end(), v) == used.end()) used.push_back(v);
    return used;
}

// Maps the cells' colours onto a 16-colour canvas (see the top of the file).
void to_sixteen(const std::vector<TrueCell>& cells, Canvas& c)
{
    std::vector<std::uint32_t> used = colours_used(cells);
    bool all_vga = std::all_of(used.begin(), used.end(), [](std::uint32_t v) { return near_vga(rgb(v)); });
    Palette p = vga_palette();
    if (!all_vga && used.size() <= 16) {
        for (std::size_t i = 0; i < used.size(); ++i) p[i] = rgb(used[i]);
        c.palette = p;
    } else if (!all_vga) {
        c.doubts.push_back(std::to_string(used.size()) + " colours, drawn with the nearest of the VGA's 16");
    }
    c.cells.resize(cells.size() * 2);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        int fg = nearest(p, rgb(cells[i].fg)), bg = nearest(p, rgb(cells[i].bg));
        if (bg > 7) c.ice = true;
        c.cells[2 * i] = cells[i].ch;
        c.cells[2 * i + 1] = static_cast<std::uint8_t>(bg << 4 | fg);
    }
}

}  // namespace

Loaded load_tundra(std::span<const std::uint8_t> bytes, const LoadOptions& o)
{
    Start s = start(bytes, o, 80);
    std::span<const std::uint8_t> b = s.content;
    if (b.size() < kHeader || b[0] != 0x18 || std::memcmp(b.data() + 1, "TUNDRA24", 8) != 0)
        return loaded_fail(0, "no TundraDraw header (18h, TUNDRA24)");
    const int width = s.width;
    const long long most_rows = std::min<long long>(kMaxRows, kMaxCells / width);
    std::vector<TrueCell> cells;
    TrueCell pen;
    long long row = 0, col = 0, drawn = 0;
    for (std::size_t i = kHeader; i < b.size(); ++i) {
        std::uint8_t code = b[i], ch = code;
        std::size_t args = code == kPosition                            ? 8
                           : code == kForeground || code == kBackground ? 5
                           : code == kBoth                              ? 9
                                                                        : 0;
        if (i + args >= b.size() && args > 0)
            return loaded_fail(static_cast<long long>(i), "code runs past the end of the file");
        if (code == kPosition) {
            row = u32be(b, i + 1);
            col = std::min<long long>(u32be(b, i + 5), width - 1);
        } else if (args > 0) {
            ch = b[i + 1];
            if (code != kBackground) pen.fg = u32be(b, i + 2) & 0xFFFFFF;
            if (code == kBackground) pen.bg = u32be(b, i + 2) & 0xFFFFFF;
            if (code == kBoth) pen.bg = u32be(b, i + 6) & 0xFFFFFF;
        }
        i += args;
        // A colour code's character is drawn, unless it is itself a code's byte.
        if (ch == kPosition || ch == kForeground || ch == kBackground || ch == kBoth) continue;
        if (row >= most_rows)
            return loaded_fail(static_cast<long long>(i), "art runs past row " + std::to_string(most_rows));
        std::size_t at = static_cast<std::size_t>(row * width + col);
        if (cells.size() <= at) cells.resize(static_cast<std::size_t>(row + 1) * width);
        cells[at] = {ch, pen.fg, pen.bg};
        drawn = std::max(drawn, row + 1);
        if (++col == width) col = 0, ++row;
    }
    cells.resize(static_cast<std::size_t>(drawn) * width);
    Canvas c;
    c.format = Format::tundra;
    c.width = width;
    c.height = static_cast<int>(drawn);
    to_sixteen(cells, c);
    s.doubts.insert(s.doubts.end(), c.doubts.begin(), c.doubts.end());
    return finish(std::move(c), s);
}

}  // namespace formats
