// SPDX-License-Identifier: BSD-2-Clause
// The terminal renderer.  Each frame is first composed into a picture of the whole terminal
// (cells of a Unicode glyph and two terminal colours), then compared with the picture the
// terminal already shows; only cells that look different are written.  A glyph's colours
// are judged by how they look in the colour mode in use, so a fade step in 16 colours that
// changes nothing visible sends nothing.  Every glyph comes from the CP437 table or the
// renderer's own text, so no byte of the screen ever reaches the terminal as a control.
#include "platform/terminal/term_render.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/pc/cp437.h"
#include "platform/pc/utf8.h"
#include "platform/pc/vga_palette.h"

namespace platform {
namespace {

// Ink of glyph classes, in twelfths of the cell; later rows win.  Glyphs not listed are
// letters, digits and symbols of about a third; the blanks have none.
struct InkRange {
    std::uint8_t first;
    std::uint8_t last;
    std::uint8_t ink;
};
// clang-format off
static const InkRange kInkRanges[] = {
    // first  last   ink    glyphs
    {0x07,   0x07,   2},  // bullet
    {0x27,   0x27,   1},  // '
    {0x2C,   0x2E,   1},  // , - .
    {0x3A,   0x3B,   2},  // : ;
    {0x5F,   0x5F,   2},  // _
    {0x60,   0x60,   1},  // `
    {0x7E,   0x7E,   2},  // ~
    {0xB0,   0xB0,   3},  // light shade
    {0xB1,   0xB1,   6},  // medium shade
    {0xB2,   0xB2,   9},  // dark shade
    {0xB3,   0xDA,   2},  // box drawing
    {0xDB,   0xDB,  12},  // full block
    {0xDC,   0xDF,   6},  // half blocks
    {0xF8,   0xF8,   2},  // degree
    {0xF9,   0xFA,   1},  // small dots
    {0xFE,   0xFE,   5},  // small square
};
// clang-format on
constexpr int kDefaultInk = 4;
constexpr int kFullInk = 12;

constexpr std::uint8_t kFullBlock = 0xDB;
constexpr char32_t kUnicodeUpperHalf = 0x2580;
constexpr char32_t kUnicodeLowerHalf = 0x2584;

int distance2(int r1, int g1, int b1, int r2, int g2, int b2)
{
    return (r1 - r2) * (r1 - r2) + (g1 - g2) * (g1 - g2) + (b1 - b2) * (b1 - b2);
}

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
    int best_d = distance2(r, g, b, kLevels[ri], kLevels[gi], kLevels[bi]);
    for (int i = 0; i < 24; ++i) {
        int v = 8 + 10 * i;
        int d = distance2(r, g, b, v, v, v);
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
        int d = distance2(r, g, b, dac_to_8bit(kVgaColours[i][0]), dac_to_8bit(kVgaColours[i][1]),
                          dac_to_8bit(kVgaColours[i][2]));
        if (d < best_d) {
            best_d = d;
            best = i;
        }
    }
    return vga_to_sgr(best);
}

void append_hex2(int v, std::string& out)
{
    static const char kHex[] = "0123456789abcdef";
    out += kHex[(v >> 4) & 15];
    out += kHex[v & 15];
}

void append_number(int v, std::string& out)
{
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// A control sequence: CSI, an optional number, a final byte.
void append_csi(int n, bool with_number, char final_byte, std::string& out)
{
    out += "\x1b[";
    if (with_number) append_number(n, out);
    out += final_byte;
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

void append_sgr_colour(ColourMode mode, TermColour c, bool background, std::string& out)
{
    if (is_palette_colour(c)) {
        mode = ColourMode::k16;
        c &= 0x0F;
    }
    switch (mode) {
    case ColourMode::kTrueColour:
        out += background ? "48;2;" : "38;2;";
        append_number(static_cast<int>((c >> 16) & 0xFF), out);
        out += ';';
        append_number(static_cast<int>((c >> 8) & 0xFF), out);
        out += ';';
        append_number(static_cast<int>(c & 0xFF), out);
        return;
    case ColourMode::k256:
        out += background ? "48;5;" : "38;5;";
        append_number(static_cast<int>(c), out);
        return;
    case ColourMode::k16:
        if (c < 8)
            append_number(static_cast<int>(c) + (background ? 40 : 30), out);
        else
            append_number(static_cast<int>(c) - 8 + (background ? 100 : 90), out);
        return;
    }
}

int glyph_ink(std::uint8_t ch)
{
    if (cp437_blank(ch)) return 0;
    int ink = kDefaultInk;
    for (const InkRange& r : kInkRanges)
        if (ch >= r.first && ch <= r.last) ink = r.ink;
    return ink;
}

Layout choose_layout(int frame_rows, int cols, int rows)
{
    if (cols >= 80) {
        int left = (cols - 80) / 2;
        if (rows >= frame_rows) return {View::kDirect, left, (rows - frame_rows) / 2, frame_rows, frame_rows};
        // The 25th row is the one a 24-row terminal lacks; the reader keeps it for status.
        if (frame_rows == 25 && rows == 24) return {View::kDirect, left, 0, 24, 24};
        int half = (frame_rows + 1) / 2;
        if (rows >= half) return {View::kScaled, left, (rows - half) / 2, frame_rows, half};
        // The tall screen scaled loses its last line in 24 rows, as a 25-row one its last row.
        if (frame_rows == 50 && rows == 24) return {View::kScaled, left, 0, 48, 24};
    }
    return {View::kNotice, 0, 0, 0, 0};
}

void append_cursor_move(int from_x, int from_y, int to_x, int to_y, std::string& out)
{
    bool known = from_x >= 0 && from_y >= 0;
    if (known && from_x == to_x && from_y == to_y) return;
    std::string best;
    if (to_y == 0 && to_x == 0) {
        best = "\x1b[H";
    } else {
        best = "\x1b[";
        append_number(to_y + 1, best);
        if (to_x > 0) {
            best += ';';
            append_number(to_x + 1, best);
        }
        best += 'H';
    }
    std::string alt;
    auto consider = [&] {
        if (alt.size() < best.size()) best = alt;
        alt.clear();
    };
    if (from_y == to_y && from_y >= 0) {
        if (to_x == 0) {
            alt = "\r";
            consider();
        }
        append_csi(to_x + 1, to_x > 0, 'G', alt);
        consider();
        if (from_x >= 0) {
            int n = to_x - from_x;
            append_csi(n > 0 ? n : -n, n != 1 && n != -1, n > 0 ? 'C' : 'D', alt);
            consider();
        }
    } else if (known) {
        if (to_x == 0 && to_y == from_y + 1) {
            alt = "\r\n";
            consider();
        }
        if (to_x == from_x) {
            int n = to_y - from_y;
            append_csi(n > 0 ? n : -n, n != 1 && n != -1, n > 0 ? 'B' : 'A', alt);
            consider();
        }
    }
    out += best;
}

void TermRenderer::set_mode(ColourMode mode)
{
    mode_ = mode;
    black_ = term_colour(mode, 0, 0, 0);
    valid_ = false;
}

void TermRenderer::set_palette(PaletteControl palette)
{
    palette_ = palette;
    valid_ = false;
}

// The terminal colour of text colour vga (an attribute nibble) in frame f.
TermColour TermRenderer::text_colour(const Frame& f, int vga) const
{
    if (palette_ != PaletteControl::kNone) return palette_colour(vga_to_sgr(vga));
    return term_colour6(mode_, f.palette[vga]);
}

// Basic terminals (the Linux console) may lack bright backgrounds.
bool TermRenderer::bright_background_ok(TermColour c) const
{
    bool basic = mode_ == ColourMode::k16 || palette_ == PaletteControl::kLinuxConsole;
    if (!basic) return true;
    int index = is_palette_colour(c) ? static_cast<int>(c & 0x0F) : static_cast<int>(c);
    return index < 8;
}

// A terminal larger than the area is drawn in the area at its middle: the screen is centred
// in it as in the terminal, and the rest stays black from the clear, so neither memory nor
// the work of a frame grows with the terminal.
void TermRenderer::set_size(int cols, int rows)
{
    term_cols_ = std::max(cols, 1);
    term_rows_ = std::max(rows, 1);
    cols_ = std::min(term_cols_, kMaxAreaCols);
    rows_ = std::min(term_rows_, kMaxAreaRows);
    origin_x_ = (term_cols_ - cols_) / 2;
    origin_y_ = (term_rows_ - rows_) / 2;
    valid_ = false;
}

void TermRenderer::move(int from_x, int from_y, int to_x, int to_y, std::string& out) const
{
    append_cursor_move(from_x < 0 ? -1 : from_x + origin_x_, from_y < 0 ? -1 : from_y + origin_y_,
                       to_x + origin_x_, to_y + origin_y_, out);
}

void TermRenderer::compose(const Frame& f)
{
    // The surround is black; with the palette in use it is colour 0, as the VGA's border
    // shows DAC entry 0 (black in every palette the reader sets).
    black_ = palette_ != PaletteControl::kNone ? palette_colour(0) : term_colour(mode_, 0, 0, 0);
    target_.assign(static_cast<std::size_t>(cols_) * static_cast<std::size_t>(rows_),
                   TermCell{U' ', kNoColour, black_});
    Layout l = choose_layout(f.rows, cols_, rows_);
    switch (l.view) {
    case View::kDirect: compose_direct(f, l); break;
    case View::kScaled: compose_scaled(f, l); break;
    case View::kNotice: compose_notice(f.rows); break;
    }
}

void TermRenderer::compose_direct(const Frame& f, const Layout& l)
{
    TermColour pal[16];
    for (int i = 0; i < 16; ++i) pal[i] = text_colour(f, i);
    for (int y = 0; y < l.shown_rows; ++y) {
        TermCell* row = &target_[static_cast<std::size_t>(l.top + y) * static_cast<std::size_t>(cols_) +
                                 static_cast<std::size_t>(l.left)];
        const std::uint8_t* src = f.cells + y * kRowBytes;
        for (int x = 0; x < 80; ++x) {
            std::uint8_t ch = src[x * 2], attr = src[x * 2 + 1];
            TermColour fg = pal[attr & 0x0F], bg = pal[(attr >> 4) & 0x07];
            bool hidden = (attr & 0x80) && !f.blink_shown;
            if (cp437_blank(ch) || hidden || fg == bg)
                row[x] = TermCell{U' ', kNoColour, bg};
            else if (ch == kFullBlock && bright_background_ok(fg))
                // A space in the ink's colour: fonts whose block is shorter than the cell
                // leave a seam between rows of blocks, a background never does.
                row[x] = TermCell{U' ', kNoColour, fg};
            else
                row[x] = TermCell{cp437_to_unicode(ch), fg, bg};
        }
    }
}

void TermRenderer::compose_scaled(const Frame& f, const Layout& l)
{
    int rgb[16][3];
    for (int i = 0; i < 16; ++i)
        for (int k = 0; k < 3; ++k) rgb[i][k] = dac_to_8bit(f.palette[i][k]);
    // The colour one emulated cell averages to: background and ink mixed by the glyph's ink.
    // With the palette in use a cell of one colour keeps its palette entry, so a fade
    // recolours it; a mix is in the mode's own colours.  In 16 colours the mode's own colours
    // are the palette's entries, which hold the frame's colours, not the standard ones: a mix
    // takes the entry whose colour is nearest now (its own background, then its ink, where
    // several are as near), and so follows a fade in the palette as the plain cells do.
    bool indexed = palette_ != PaletteControl::kNone;
    bool mix_in_palette = indexed && mode_ == ColourMode::k16;
    auto cell_colour = [&](int y, int x) {
        if (y >= f.rows) return black_;
        std::uint8_t ch = f.cells[y * kRowBytes + x * 2], attr = f.cells[y * kRowBytes + x * 2 + 1];
        int ink = ((attr & 0x80) && !f.blink_shown) ? 0 : glyph_ink(ch);
        int fg_vga = attr & 0x0F, bg_vga = (attr >> 4) & 0x07;
        if (indexed && ink == 0) return text_colour(f, bg_vga);
        if (indexed && ink == kFullInk) return text_colour(f, fg_vga);
        const int* fg = rgb[fg_vga];
        const int* bg = rgb[bg_vga];
        int c[3];
        for (int k = 0; k < 3; ++k) c[k] = (bg[k] * (kFullInk - ink) + fg[k] * ink + kFullInk / 2) / kFullInk;
        if (!mix_in_palette) return term_colour(mode_, c[0], c[1], c[2]);
        int best = bg_vga;
        int best_d = distance2(c[0], c[1], c[2], bg[0], bg[1], bg[2]);
        auto consider = [&](int vga) {
            int d = distance2(c[0], c[1], c[2], rgb[vga][0], rgb[vga][1], rgb[vga][2]);
            if (d < best_d) {
                best_d = d;
                best = vga;
            }
        };
        consider(fg_vga);
        for (int vga = 0; vga < 16; ++vga) consider(vga);
        return palette_colour(vga_to_sgr(best));
    };
    for (int r = 0; r < l.term_rows; ++r) {
        TermCell* row = &target_[static_cast<std::size_t>(l.top + r) * static_cast<std::size_t>(cols_) +
                                 static_cast<std::size_t>(l.left)];
        for (int x = 0; x < 80; ++x) {
            TermColour upper = cell_colour(2 * r, x), lower = cell_colour(2 * r + 1, x);
            if (upper == lower)
                row[x] = TermCell{U' ', kNoColour, upper};
            else if (!bright_background_ok(lower) && bright_background_ok(upper))
                // A bright half goes in the foreground where the background cannot be bright.
                row[x] = TermCell{kUnicodeLowerHalf, lower, upper};
            else
                row[x] = TermCell{kUnicodeUpperHalf, upper, lower};
        }
    }
}

void TermRenderer::compose_notice(int frame_rows)
{
    char lines[3][48];
    std::snprintf(lines[0], sizeof lines[0], "The screen needs 80x%d cells,", frame_rows);
    std::snprintf(lines[1], sizeof lines[1], "or 80x%d to be shown scaled;",
                  frame_rows == 50 ? 24 : (frame_rows + 1) / 2);
    std::snprintf(lines[2], sizeof lines[2], "this terminal has %dx%d.", term_cols_, term_rows_);
    TermColour grey = term_colour6(mode_, kVgaColours[7]);
    int top = std::max(0, (rows_ - 3) / 2);
    for (int i = 0; i < 3 && top + i < rows_; ++i) {
        int len = static_cast<int>(std::string_view(lines[i]).size());
        int shown = std::min(len, cols_);
        int left = (cols_ - shown) / 2;
        for (int k = 0; k < shown; ++k) {
            TermCell& c = target_[static_cast<std::size_t>(top + i) * static_cast<std::size_t>(cols_) +
                                  static_cast<std::size_t>(left + k)];
            c = lines[i][k] == ' ' ? TermCell{U' ', kNoColour, black_}
                                   : TermCell{static_cast<char32_t>(lines[i][k]), grey, black_};
        }
    }
}

// The terminal is cleared to black (terminals erase in the current background) and the
// renderer's idea of it starts over.
void TermRenderer::repaint_start(std::string& out)
{
    out += "\x1b[0;";
    append_sgr_colour(mode_, black_, true, out);
    out += "m\x1b[2J";
    pen_fg_ = kNoColour;
    pen_bg_ = black_;
    shown_.assign(static_cast<std::size_t>(cols_) * static_cast<std::size_t>(rows_),
                  TermCell{U' ', kNoColour, black_});
    cur_x_ = cur_y_ = -1;
    cursor_shown_ = -1;
    term_palette_known_ = false;
    valid_ = true;
}

// The palette entries whose colour differs from what the terminal holds, one sequence each
// (some terminals take only the first of several in one).  While the notice stands in for
// the screen the palette holds the standard colours: nothing of the screen is shown, and the
// notice, drawn in the palette's grey on its black as everything is in 16 colours, stays
// readable when the reader fades the screen out.
void TermRenderer::emit_palette(const Frame& f, std::string& out)
{
    if (palette_ == PaletteControl::kNone) return;
    bool notice = choose_layout(f.rows, cols_, rows_).view == View::kNotice;
    for (int vga = 0; vga < 16; ++vga) {
        int s = vga_to_sgr(vga);
        std::uint8_t rgb[3];
        for (int k = 0; k < 3; ++k) rgb[k] = dac_to_8bit(notice ? kVgaColours[vga][k] : f.palette[vga][k]);
        if (term_palette_known_ && std::equal(rgb, rgb + 3, term_palette_[s])) continue;
        std::copy(rgb, rgb + 3, term_palette_[s]);
        if (palette_ == PaletteControl::kLinuxConsole) {
            out += "\x1b]P";
            out += "0123456789abcdef"[s];
            for (int k = 0; k < 3; ++k) append_hex2(rgb[k], out);
        } else {
            out += "\x1b]4;";
            append_number(s, out);
            out += ";rgb:";
            for (int k = 0; k < 3; ++k) {
                if (k) out += '/';
                append_hex2(rgb[k], out);
            }
            out += "\x1b\\";
        }
    }
    term_palette_known_ = true;
}

void TermRenderer::emit_pen(const TermCell& c, std::string& out)
{
    bool need_fg = c.fg != kNoColour && c.fg != pen_fg_;
    bool need_bg = c.bg != pen_bg_;
    if (!need_fg && !need_bg) return;
    out += "\x1b[";
    if (need_fg) append_sgr_colour(mode_, c.fg, false, out);
    if (need_fg && need_bg) out += ';';
    if (need_bg) append_sgr_colour(mode_, c.bg, true, out);
    out += 'm';
    if (need_fg) pen_fg_ = c.fg;
    pen_bg_ = c.bg;
}

void TermRenderer::emit_cell(const TermCell& c, std::string& out)
{
    emit_pen(c, out);
    append_utf8(c.ch, out);
}

// Writing through a short run of unchanged cells can cost less than moving over it.
constexpr int kMaxWriteThrough = 8;

// A scrolled window moves by a row or two a frame; a band of rows that moved is scrolled on
// the terminal when that saves writing at least this many rows again.
constexpr int kMaxScroll = 12;
constexpr int kMinScrolledRows = 3;

// A row's fingerprint, so that rows are compared whole only when they may be equal.
std::uint64_t TermRenderer::row_hash(const std::vector<TermCell>& cells, int y) const
{
    std::uint64_t h = 14695981039346656037ull;
    const TermCell* c = &cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(cols_)];
    for (int x = 0; x < cols_; ++x) {
        std::uint64_t v = (std::uint64_t{c[x].fg} << 32 | c[x].bg) ^ (std::uint64_t{c[x].ch} << 11);
        h = (h ^ v) * 1099511628211ull;
    }
    return h;
}

void TermRenderer::hash_rows()
{
    target_hash_.resize(static_cast<std::size_t>(rows_));
    shown_hash_.resize(static_cast<std::size_t>(rows_));
    for (int y = 0; y < rows_; ++y) {
        target_hash_[static_cast<std::size_t>(y)] = row_hash(target_, y);
        shown_hash_[static_cast<std::size_t>(y)] = row_hash(shown_, y);
    }
}

bool TermRenderer::row_moved(int target_row, int shown_row) const
{
    if (target_hash_[static_cast<std::size_t>(target_row)] !=
        shown_hash_[static_cast<std::size_t>(shown_row)])
        return false;
    auto t = target_.begin() + static_cast<std::ptrdiff_t>(target_row) * cols_;
    auto s = shown_.begin() + static_cast<std::ptrdiff_t>(shown_row) * cols_;
    return std::equal(t, t + cols_, s);
}

// Finds the band of rows that shows what the terminal shows k rows lower (k > 0) or higher,
// and moves it there with a scrolling region: a line feed at the region's bottom scrolls it
// up, a reverse index at its top scrolls it down.  The rows that come in are left unknown,
// as terminals differ in what colour they fill them with, so the diff writes them.
void TermRenderer::scroll_moved_rows(std::string& out)
{
    hash_rows();
    // A scrolling region spans the terminal's whole width; outside the area nothing is kept.
    if (cols_ != term_cols_) return;
    // Rows that differ from what the terminal shows, counted up to each row; the search goes
    // by the rows' fingerprints, and the band found is compared whole before it is used.
    std::vector<int>& differ = differ_before_;
    differ.assign(static_cast<std::size_t>(rows_) + 1, 0);
    for (int y = 0; y < rows_; ++y)
        differ[static_cast<std::size_t>(y) + 1] =
            differ[static_cast<std::size_t>(y)] + (row_moved(y, y) ? 0 : 1);
    if (differ.back() < kMinScrolledRows) return;
    auto same_hash = [&](int t, int s) {
        return target_hash_[static_cast<std::size_t>(t)] == shown_hash_[static_cast<std::size_t>(s)];
    };
    int best_k = 0, best_a = 0, best_b = -1, best_gain = 0;
    for (int k = -kMaxScroll; k <= kMaxScroll; ++k) {
        if (k == 0) continue;
        int a = -1;
        for (int y = 0; y <= rows_; ++y) {
            if (y < rows_ && y + k >= 0 && y + k < rows_ && same_hash(y, y + k)) {
                if (a < 0) a = y;
                continue;
            }
            if (a < 0) continue;
            int gain = differ[static_cast<std::size_t>(y)] - differ[static_cast<std::size_t>(a)];
            if (gain > best_gain) {
                best_gain = gain;
                best_k = k;
                best_a = a;
                best_b = y - 1;
            }
            a = -1;
        }
    }
    if (best_gain < kMinScrolledRows) return;
    for (int y = best_a; y <= best_b; ++y)
        if (!row_moved(y, y + best_k)) return;
    int n = best_k > 0 ? best_k : -best_k;
    int top = best_k > 0 ? best_a : best_a - n;
    int bottom = best_k > 0 ? best_b + n : best_b;
    out += "\x1b[";
    append_number(origin_y_ + top + 1, out);
    out += ';';
    append_number(origin_y_ + bottom + 1, out);
    out += 'r';
    // Setting the region put the cursor home, and so does resetting it.
    append_cursor_move(0, 0, 0, origin_y_ + (best_k > 0 ? bottom : top), out);
    for (int i = 0; i < n; ++i) out += best_k > 0 ? "\n" : "\x1bM";
    out += "\x1b[r";
    cur_x_ = cur_y_ = origin_y_ == 0 ? 0 : -1;
    const TermCell unknown{U'\0', kNoColour, kNoColour};
    auto row = [&](int y) { return shown_.begin() + static_cast<std::ptrdiff_t>(y) * cols_; };
    if (best_k > 0) {
        for (int y = top; y + n <= bottom; ++y) std::copy(row(y + n), row(y + n) + cols_, row(y));
        for (int y = bottom - n + 1; y <= bottom; ++y) std::fill(row(y), row(y) + cols_, unknown);
    } else {
        for (int y = bottom; y - n >= top; --y) std::copy(row(y - n), row(y - n) + cols_, row(y));
        for (int y = top; y < top + n; ++y) std::fill(row(y), row(y) + cols_, unknown);
    }
    for (int y = top; y <= bottom; ++y) shown_hash_[static_cast<std::size_t>(y)] = row_hash(shown_, y);
}

// A push or a shake moves every row sideways by a few columns a frame: such a row is moved
// on the terminal by deleting characters at its start (DCH, the rest of the line moves left)
// or inserting blanks there (ICH, it moves right), when that saves writing at least this many
// cells again.  The cells that come in are left unknown, so the diff writes them.
constexpr int kMaxShift = 8;
constexpr int kMinShiftedCells = 8;

void TermRenderer::shift_moved_columns(std::string& out)
{
    // Deleting and inserting move the rest of the line, out of the area and into it.
    if (cols_ != term_cols_) return;
    const TermCell unknown{U'\0', kNoColour, kNoColour};
    for (int y = 0; y < rows_; ++y) {
        if (row_moved(y, y)) continue;
        TermCell* want = &target_[static_cast<std::size_t>(y) * static_cast<std::size_t>(cols_)];
        TermCell* has = &shown_[static_cast<std::size_t>(y) * static_cast<std::size_t>(cols_)];
        int best_k = 0, best_gain = kMinShiftedCells - 1;
        for (int k = -kMaxShift; k <= kMaxShift; ++k) {
            if (k == 0 || k >= cols_ || -k >= cols_) continue;
            // A quick look at a few cells first: most rows did not move by k.
            int probes = 0, probe_hits = 0;
            for (int x = cols_ / 16; x < cols_; x += cols_ / 8 + 1) {
                int from = x + k;
                ++probes;
                probe_hits += from >= 0 && from < cols_ && want[x] == has[from];
            }
            if (probe_hits * 2 < probes) continue;
            int gain = 0;
            for (int x = 0; x < cols_; ++x) {
                int from = x + k;  // the cell that comes to x
                bool was_right = want[x] == has[x];
                bool comes_right = from >= 0 && from < cols_ && want[x] == has[from];
                gain += (comes_right && !was_right) - (was_right && !comes_right);
            }
            if (gain > best_gain) {
                best_gain = gain;
                best_k = k;
            }
        }
        if (best_k == 0) continue;
        move(cur_x_, cur_y_, 0, y, out);
        cur_x_ = 0;
        cur_y_ = y;
        int n = best_k > 0 ? best_k : -best_k;
        append_csi(n, n != 1, best_k > 0 ? 'P' : '@', out);
        if (best_k > 0) {
            std::copy(has + n, has + cols_, has);
            std::fill(has + cols_ - n, has + cols_, unknown);
        } else {
            std::copy_backward(has, has + cols_ - n, has + cols_);
            std::fill(has, has + n, unknown);
        }
    }
}

void TermRenderer::emit_row(int y, std::string& out)
{
    std::size_t base = static_cast<std::size_t>(y) * static_cast<std::size_t>(cols_);
    for (int x = 0; x < cols_; ++x) {
        const TermCell& want = target_[base + static_cast<std::size_t>(x)];
        if (want == shown_[base + static_cast<std::size_t>(x)]) continue;
        bool moved = false;
        if (cur_y_ == y && cur_x_ >= 0 && cur_x_ < x && x - cur_x_ <= kMaxWriteThrough) {
            TermColour fg0 = pen_fg_, bg0 = pen_bg_;
            scratch_.clear();
            for (int k = cur_x_; k < x; ++k) emit_cell(shown_[base + static_cast<std::size_t>(k)], scratch_);
            TermColour fg1 = pen_fg_, bg1 = pen_bg_;
            std::size_t through = scratch_.size();
            std::string probe;
            emit_pen(want, probe);
            through += probe.size();
            pen_fg_ = fg0;
            pen_bg_ = bg0;
            probe.clear();
            move(cur_x_, cur_y_, x, y, probe);
            std::size_t move = probe.size();
            probe.clear();
            emit_pen(want, probe);
            move += probe.size();
            pen_fg_ = fg0;
            pen_bg_ = bg0;
            if (through <= move) {
                out += scratch_;
                pen_fg_ = fg1;
                pen_bg_ = bg1;
                moved = true;
            }
        }
        if (!moved) move(cur_x_, cur_y_, x, y, out);
        emit_cell(want, out);
        shown_[base + static_cast<std::size_t>(x)] = want;
        // After the last column the cursor waits to wrap; where it stands then differs
        // between terminals, so the next move is absolute.
        if (x + 1 < cols_) {
            cur_x_ = x + 1;
            cur_y_ = y;
        } else {
            cur_x_ = cur_y_ = -1;
        }
    }
}

void TermRenderer::render(const Frame& f, std::string& out)
{
    std::size_t start = out.size();
    compose(f);
    if (!valid_) {
        repaint_start(out);
    } else {
        scroll_moved_rows(out);
        shift_moved_columns(out);
    }
    // The palette changes first, as the DAC's do on the VGA the moment they are written.
    emit_palette(f, out);
    for (int y = 0; y < rows_; ++y) emit_row(y, out);

    Layout l = choose_layout(f.rows, cols_, rows_);
    bool want_cursor = l.view == View::kDirect && f.cursor_visible && f.cursor_row >= 0 &&
                       f.cursor_row < l.shown_rows && f.cursor_col >= 0 && f.cursor_col < 80;
    if (want_cursor) {
        int tx = l.left + f.cursor_col, ty = l.top + f.cursor_row;
        if (cur_x_ != tx || cur_y_ != ty) {
            move(cur_x_, cur_y_, tx, ty, out);
            cur_x_ = tx;
            cur_y_ = ty;
        }
        if (cursor_shown_ != 1) out += "\x1b[?25h";
    } else if (cursor_shown_ != 0) {
        out += "\x1b[?25l";
    }
    cursor_shown_ = want_cursor ? 1 : 0;

    if (sync_ && out.size() > start) {
        out.insert(start, "\x1b[?2026h");
        out += "\x1b[?2026l";
    }
}

void render_final_rows(const Frame& f, ColourMode mode, std::string& out)
{
    TermColour pal[16];
    for (int i = 0; i < 16; ++i) pal[i] = term_colour6(mode, f.palette[i]);
    TermColour black = term_colour(mode, 0, 0, 0);
    for (int y = 0; y < f.rows; ++y) {
        const std::uint8_t* row = f.cells + y * kRowBytes;
        TermCell cells[80];
        int end = 0;
        for (int x = 0; x < 80; ++x) {
            std::uint8_t ch = row[x * 2], attr = row[x * 2 + 1];
            TermColour fg = pal[attr & 0x0F], bg = pal[(attr >> 4) & 0x07];
            bool ink = !cp437_blank(ch) && fg != bg;
            cells[x] = ink ? TermCell{cp437_to_unicode(ch), fg, bg} : TermCell{U' ', kNoColour, bg};
            if (ink || bg != black) end = x + 1;
        }
        if (end == 0) continue;
        TermColour pen_fg = kNoColour, pen_bg = black;
        for (int x = 0; x < end; ++x) {
            const TermCell& c = cells[x];
            bool need_fg = c.fg != kNoColour && c.fg != pen_fg;
            bool need_bg = c.bg != pen_bg;
            if (need_fg || need_bg) {
                out += "\x1b[";
                if (need_fg) append_sgr_colour(mode, c.fg, false, out);
                if (need_fg && need_bg) out += ';';
                // Black is left to the terminal's own background on the normal screen.
                if (need_bg && c.bg == black)
                    out += "49";
                else if (need_bg)
                    append_sgr_colour(mode, c.bg, true, out);
                out += 'm';
                if (need_fg) pen_fg = c.fg;
                pen_bg = c.bg;
            }
            append_utf8(c.ch, out);
        }
        out += "\x1b[0m\r\n";
    }
}

}  // namespace platform
