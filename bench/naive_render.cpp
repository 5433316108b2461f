// A renderer that writes everything: the baseline of the wire figures.  Its colour
// encodings follow the usual terminal forms (24-bit, the xterm 256-colour cube and grey
// ramp, the 16 ANSI colours) so that its bytes are what a simple implementation would send.
#include "bench/naive_render.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace bench {
namespace {

// Code page 437 as Unicode, with the PC's pictures for the control range.
static const char32_t kCp437[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
static_assert(sizeof kCp437 / sizeof kCp437[0] == 256);

// The 16 text colours of the VGA after a mode set, 6-bit R, G, B.
static const int kVga16[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};
static_assert(sizeof kVga16 / sizeof kVga16[0] == 16);

void append_utf8(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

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
        std::snprintf(buf, sizeof buf, "%d;2;%d;%d;%d", background ? 48 : 38, to_8bit(rgb[0]), to_8bit(rgb[1]),
                      to_8bit(rgb[2]));
        break;
    case platform::ColourMode::k256:
        std::snprintf(buf, sizeof buf, "%d;5;%d", background ? 48 : 38, cube_256(rgb));
        break;
    case platform::ColourMode::k16: {
        int vga = nearest_16(rgb);
        int ansi = (vga & 2) | ((vga & 1) << 2) | ((vga & 4) >> 2);
        std::snprintf(buf, sizeof buf, "%d", (vga >= 8 ? (background ? 100 : 90) : (background ? 40 : 30)) + ansi);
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

bool blank(std::uint8_t ch) { return ch == 0x00 || ch == 0x20 || ch == 0xFF; }

Look look_of(const platform::Frame& f, int i)
{
    std::uint8_t attr = f.cells[i * 2 + 1];
    int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
    if ((attr & 0x80) && !f.blink_shown) fg = bg;
    return Look{f.cells[i * 2], f.palette[fg], f.palette[bg]};
}

bool same_rgb(const std::uint8_t* a, const std::uint8_t* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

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
            append_utf8(kCp437[c.ch], out);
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
        bool differs = a.ch != b.ch || !same_rgb(a.bg, b.bg) || (!blank(b.ch) && !same_rgb(a.fg, b.fg));
        if (differs) ++n;
    }
    return n;
}

}  // namespace bench
