// The terminal renderer: each emulated cell becomes a CP437 glyph in UTF-8 with 24-bit (or
// 256- or 16-colour) foreground and background taken from the DAC through the attribute
// map, so palette fades show on the terminal.  Nothing of the screen's bytes is ever sent
// raw: every byte goes out as a printable glyph.
#include "platform/term_render.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstdio>

#include "platform/cp437.h"

namespace platform {
namespace {

// The 16 standard colours as terminals' palettes approximate them, in VGA order.
constexpr std::uint8_t kVga16[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

int distance2(int r1, int g1, int b1, int r2, int g2, int b2)
{
    return (r1 - r2) * (r1 - r2) + (g1 - g2) * (g1 - g2) + (b1 - b2) * (b1 - b2);
}

int nearest_256(const std::uint8_t rgb6[3])
{
    static const int kLevels[6] = {0, 95, 135, 175, 215, 255};
    int r = dac_to_8bit(rgb6[0]), g = dac_to_8bit(rgb6[1]), b = dac_to_8bit(rgb6[2]);
    auto nearest_level = [&](int v) {
        int best = 0;
        for (int i = 1; i < 6; ++i)
            if (std::abs(kLevels[i] - v) < std::abs(kLevels[best] - v)) best = i;
        return best;
    };
    int ri = nearest_level(r), gi = nearest_level(g), bi = nearest_level(b);
    int cube = 16 + 36 * ri + 6 * gi + bi;
    int cube_d = distance2(r, g, b, kLevels[ri], kLevels[gi], kLevels[bi]);
    int best_grey = 232, grey_d = INT_MAX;
    for (int i = 0; i < 24; ++i) {
        int v = 8 + 10 * i;
        int d = distance2(r, g, b, v, v, v);
        if (d < grey_d) {
            grey_d = d;
            best_grey = 232 + i;
        }
    }
    return grey_d < cube_d ? best_grey : cube;
}

int nearest_16(const std::uint8_t rgb6[3])
{
    int best = 0, best_d = INT_MAX;
    for (int i = 0; i < 16; ++i) {
        int d = distance2(rgb6[0], rgb6[1], rgb6[2], kVga16[i][0], kVga16[i][1], kVga16[i][2]);
        if (d < best_d) {
            best_d = d;
            best = i;
        }
    }
    return best;
}

}  // namespace

std::string sgr_colour(ColourMode mode, const std::uint8_t rgb6[3], bool background)
{
    char buf[32];
    switch (mode) {
    case ColourMode::kTrueColour:
        std::snprintf(buf, sizeof buf, "%d;2;%d;%d;%d", background ? 48 : 38, dac_to_8bit(rgb6[0]),
                      dac_to_8bit(rgb6[1]), dac_to_8bit(rgb6[2]));
        break;
    case ColourMode::k256:
        std::snprintf(buf, sizeof buf, "%d;5;%d", background ? 48 : 38, nearest_256(rgb6));
        break;
    case ColourMode::k16: {
        int vga = nearest_16(rgb6);
        // VGA colour order is BGR, ANSI's is RGB: swap bits 0 and 2.
        int ansi = (vga & 2) | ((vga & 1) << 2) | ((vga & 4) >> 2);
        int base = vga >= 8 ? (background ? 100 : 90) : (background ? 40 : 30);
        std::snprintf(buf, sizeof buf, "%d", base + ansi);
        break;
    }
    }
    return buf;
}

void TermRenderer::set_mode(ColourMode mode)
{
    mode_ = mode;
    valid_ = false;
}

void TermRenderer::set_size(int cols, int rows)
{
    cols_ = cols;
    rows_ = rows;
    valid_ = false;
}

void TermRenderer::full_clear(std::string& out)
{
    // Black surround: erase with an explicit black background.
    static const std::uint8_t kBlack[3] = {0, 0, 0};
    out += "\x1b[0m\x1b[";
    out += sgr_colour(mode_, kBlack, true);
    out += "m\x1b[2J";
    cur_fg_.clear();
    cur_bg_ = sgr_colour(mode_, kBlack, true);
    cur_x_ = cur_y_ = -1;
}

void TermRenderer::move_to(int x, int y, std::string& out)
{
    if (x == cur_x_ && y == cur_y_) return;
    char buf[32];
    if (y == cur_y_ && cur_x_ >= 0)
        std::snprintf(buf, sizeof buf, "\x1b[%dG", x + 1);
    else
        std::snprintf(buf, sizeof buf, "\x1b[%d;%dH", y + 1, x + 1);
    out += buf;
    cur_x_ = x;
    cur_y_ = y;
}

void TermRenderer::render_notice(const Frame& f, std::string& out)
{
    full_clear(out);
    out += "\x1b[0m";
    cur_bg_.clear();
    char line1[80], line2[80];
    std::snprintf(line1, sizeof line1, "quorv needs a terminal of %dx%d", 80, f.rows);
    std::snprintf(line2, sizeof line2, "(this one is %dx%d)", cols_, rows_);
    const char* lines[2] = {line1, line2};
    for (int i = 0; i < 2; ++i) {
        int len = static_cast<int>(std::string(lines[i]).size());
        int x = cols_ > len ? (cols_ - len) / 2 : 0;
        int y = rows_ / 2 - 1 + i;
        if (y < 0 || y >= rows_) continue;
        move_to(x, y, out);
        out.append(lines[i], static_cast<std::size_t>(std::min(len, cols_)));
        cur_x_ = -1;
    }
}

void TermRenderer::render(const Frame& f, std::string& out)
{
    int show_rows = f.rows;
    if (rows_ < f.rows) show_rows = (f.rows == 25 && rows_ == 24) ? 24 : 0;
    if (cols_ < 80 || show_rows == 0) {
        if (!valid_ || !notice_ || frame_rows_ != f.rows) render_notice(f, out);
        if (cursor_shown_ || !valid_) out += "\x1b[?25l";
        cursor_shown_ = false;
        valid_ = true;
        notice_ = true;
        frame_rows_ = f.rows;
        return;
    }
    if (!valid_ || notice_ || frame_rows_ != f.rows) {
        full_clear(out);
        shown_.assign(static_cast<std::size_t>(f.rows) * 80, Shown{});
        known_.assign(shown_.size(), false);
        notice_ = false;
        frame_rows_ = f.rows;
        cursor_shown_ = true;  // force the hide below
        valid_ = true;
    }
    int ox = (cols_ - 80) / 2;
    int oy = rows_ > f.rows ? (rows_ - f.rows) / 2 : 0;
    char glyph[4];
    for (int y = 0; y < show_rows; ++y) {
        for (int x = 0; x < 80; ++x) {
            const std::uint8_t* c = f.cells + y * 160 + x * 2;
            std::uint8_t attr = c[1];
            Shown s;
            s.ch = c[0];
            int fg = attr & 0x0F;
            int bg = (attr >> 4) & 0x07;
            if ((attr & 0x80) && !f.blink_shown) fg = bg;
            for (int k = 0; k < 3; ++k) {
                s.fg[k] = f.palette[fg][k];
                s.bg[k] = f.palette[bg][k];
            }
            // A blank shows only its background, so its foreground need not match.
            if (s.ch == 0x20 || s.ch == 0x00 || s.ch == 0xFF) std::copy(s.bg, s.bg + 3, s.fg);
            std::size_t i = static_cast<std::size_t>(y) * 80 + static_cast<std::size_t>(x);
            if (known_[i] && shown_[i] == s) continue;
            shown_[i] = s;
            known_[i] = true;
            move_to(ox + x, oy + y, out);
            std::string fg_sgr = sgr_colour(mode_, s.fg, false);
            std::string bg_sgr = sgr_colour(mode_, s.bg, true);
            bool blank = s.ch == 0x20 || s.ch == 0x00 || s.ch == 0xFF;
            bool need_fg = !blank && fg_sgr != cur_fg_;
            bool need_bg = bg_sgr != cur_bg_;
            if (need_fg || need_bg) {
                out += "\x1b[";
                if (need_fg) out += fg_sgr;
                if (need_fg && need_bg) out += ';';
                if (need_bg) out += bg_sgr;
                out += 'm';
                if (need_fg) cur_fg_ = fg_sgr;
                if (need_bg) cur_bg_ = bg_sgr;
            }
            int n = cp437_to_utf8(s.ch, glyph);
            out.append(glyph, static_cast<std::size_t>(n));
            // Writing the terminal's last column leaves its cursor in a pending-wrap state.
            cur_x_ = ox + x + 1 < cols_ ? ox + x + 1 : -1;
            if (cur_x_ < 0) cur_y_ = -1;
        }
    }
    bool want_cursor = f.cursor_visible && f.cursor_row < show_rows;
    if (want_cursor) {
        if (!cursor_shown_ || cursor_x_ != f.cursor_col || cursor_y_ != f.cursor_row || cur_x_ != ox + f.cursor_col ||
            cur_y_ != oy + f.cursor_row) {
            move_to(ox + f.cursor_col, oy + f.cursor_row, out);
            if (!cursor_shown_) out += "\x1b[?25h";
        }
        cursor_x_ = f.cursor_col;
        cursor_y_ = f.cursor_row;
    } else if (cursor_shown_) {
        out += "\x1b[?25l";
    }
    cursor_shown_ = want_cursor;
}

}  // namespace platform
