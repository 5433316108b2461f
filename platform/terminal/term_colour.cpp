// SPDX-License-Identifier: BSD-2-Clause
// Colour modes and SGR: the nearest colour of the 256-colour cube and ramp or of the 16
// standard colours, and the parameters that select a colour in each mode.
#include "platform/terminal/term_colour.h"

#include <charconv>
#include <climits>
#include <cstdlib>

#include "platform/pc/dac.h"
#include "platform/pc/vga_palette.h"
#include "platform/terminal/term_sequences.h"

namespace platform {

namespace {

int nearest_256(int r, int g, int b)
{
    static const int kLevels[6] = {0, 95, 135, 175, 215, 255};
    auto nearest_level = [](int v) {
        int best = 0;
        for (int i = 1; i < 6; ++i)
            if (std::abs(kLevels[i] - v) < std::abs(kLevels[best] - v)) best = i;
        return best;
    };
    int ri = nearest_level(r), gi = nearest_level(g), bi = nearest_level(b);
    int best = 16 + 36 * ri + 6 * gi + bi;
    int best_d = colour_distance2(r, g, b, kLevels[ri], kLevels[gi], kLevels[bi]);
    for (int i = 0; i < 24; ++i) {
        int v = 8 + 10 * i;
        int d = colour_distance2(r, g, b, v, v, v);
        if (d < best_d) {
            best_d = d;
            best = 232 + i;
        }
    }
    return best;
}

// The nearest standard colour, as an SGR colour index: VGA order is BGR, SGR's is RGB, so
// bits 0 and 2 swap; bit 3 (bright) stays.
int nearest_16(int r, int g, int b)
{
    int best = 0, best_d = INT_MAX;
    for (int i = 0; i < 16; ++i) {
        int d = colour_distance2(r, g, b, dac_to_8bit(kVgaColours[i][0]), dac_to_8bit(kVgaColours[i][1]),
                                 dac_to_8bit(kVgaColours[i][2]));
        if (d < best_d) {
            best_d = d;
            best = i;
        }
    }
    return vga_to_sgr(best);
}

}  // namespace

TermColour term_colour(ColourMode mode, int r8, int g8, int b8)
{
    switch (mode) {
    case ColourMode::kTrueColour: return static_cast<TermColour>((r8 << 16) | (g8 << 8) | b8);
    case ColourMode::k256: return static_cast<TermColour>(nearest_256(r8, g8, b8));
    case ColourMode::k16: break;
    }
    return static_cast<TermColour>(nearest_16(r8, g8, b8));
}

TermColour term_colour6(ColourMode mode, const std::uint8_t rgb6[3])
{
    return term_colour(mode, dac_to_8bit(rgb6[0]), dac_to_8bit(rgb6[1]), dac_to_8bit(rgb6[2]));
}

void append_decimal(int v, std::string& out)
{
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void append_sgr_colour(ColourMode mode, TermColour c, bool background, std::string& out)
{
    if (is_palette_colour(c)) {
        mode = ColourMode::k16;
        c &= 0x0F;
    }
    switch (mode) {
    case ColourMode::kTrueColour:
        out += background ? "48;2;" : "38;2;";
        append_decimal(static_cast<int>((c >> 16) & 0xFF), out);
        out += ';';
        append_decimal(static_cast<int>((c >> 8) & 0xFF), out);
        out += ';';
        append_decimal(static_cast<int>(c & 0xFF), out);
        return;
    case ColourMode::k256:
        out += background ? "48;5;" : "38;5;";
        append_decimal(static_cast<int>(c), out);
        return;
    case ColourMode::k16:
        if (c < 8)
            append_decimal(static_cast<int>(c) + (background ? 40 : 30), out);
        else
            append_decimal(static_cast<int>(c) - 8 + (background ? 100 : 90), out);
        return;
    }
}

void append_pen(ColourMode mode, TermColour fg, TermColour bg, TermPen& pen, std::string& out,
                TermColour plain)
{
    bool need_fg = fg != kNoColour && fg != pen.fg;
    bool need_bg = bg != pen.bg;
    if (!need_fg && !need_bg) return;
    out += seq::kCsi;
    if (need_fg) append_sgr_colour(mode, fg, false, out);
    if (need_fg && need_bg) out += ';';
    if (need_bg && bg == plain)
        out += "49";
    else if (need_bg)
        append_sgr_colour(mode, bg, true, out);
    out += 'm';
    if (need_fg) pen.fg = fg;
    pen.bg = bg;
}

}  // namespace platform
