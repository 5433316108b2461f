// SPDX-License-Identifier: BSD-2-Clause
// The terminal renderer: diff and emit.  Each frame is first composed into a picture of the
// whole terminal (term_compose.cpp), then compared with the picture the terminal already
// shows; only cells that look different are written.
#include "platform/terminal/term_render.h"

#include <algorithm>

#include "platform/pc/dac.h"
#include "platform/pc/utf8.h"
#include "platform/pc/vga_palette.h"
#include "platform/terminal/term_sequences.h"

namespace platform {
namespace {

void append_hex2(int v, std::string& out)
{
    static const char kHex[] = "0123456789abcdef";
    out += kHex[(v >> 4) & 15];
    out += kHex[v & 15];
}

// A control sequence: CSI, an optional number, a final byte.
void append_csi(int n, bool with_number, char final_byte, std::string& out)
{
    out += seq::kCsi;
    if (with_number) append_decimal(n, out);
    out += final_byte;
}

}  // namespace

void append_cursor_move(int from_x, int from_y, int to_x, int to_y, std::string& out)
{
    bool known = from_x >= 0 && from_y >= 0;
    if (known && from_x == to_x && from_y == to_y) return;
    std::string best;
    if (to_y == 0 && to_x == 0) {
        best = seq::kCursorHome;
    } else {
        best = seq::kCsi;
        append_decimal(to_y + 1, best);
        if (to_x > 0) {
            best += ';';
            append_decimal(to_x + 1, best);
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
    use_.mode = mode;
    black_ = term_colour(mode, 0, 0, 0);
    valid_ = false;
}

void TermRenderer::set_palette(PaletteControl palette)
{
    use_.palette = palette;
    valid_ = false;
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

// The terminal is cleared to black (terminals erase in the current background) and the
// renderer's idea of it starts over.
void TermRenderer::repaint_start(std::string& out)
{
    out += seq::kPenResetThen;
    append_sgr_colour(use_.mode, black_, true, out);
    out += 'm';
    out += seq::kClearScreen;
    pen_ = TermPen{kNoColour, black_};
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
    if (use_.palette == PaletteControl::kNone) return;
    bool notice = choose_layout(f.rows, cols_, rows_).view == View::kNotice;
    for (int vga = 0; vga < 16; ++vga) {
        int s = vga_to_sgr(vga);
        std::uint8_t rgb[3];
        for (int k = 0; k < 3; ++k) rgb[k] = dac_to_8bit(notice ? kVgaColours[vga][k] : f.palette[vga][k]);
        if (term_palette_known_ && std::equal(rgb, rgb + 3, term_palette_[s])) continue;
        std::copy(rgb, rgb + 3, term_palette_[s]);
        if (use_.palette == PaletteControl::kLinuxConsole) {
            out += seq::kLinuxPaletteEntry;
            out += "0123456789abcdef"[s];
            for (int k = 0; k < 3; ++k) append_hex2(rgb[k], out);
        } else {
            out += seq::kPaletteEntry;
            append_decimal(s, out);
            out += ";rgb:";
            for (int k = 0; k < 3; ++k) {
                if (k) out += '/';
                append_hex2(rgb[k], out);
            }
            out += seq::kSt;
        }
    }
    term_palette_known_ = true;
}

void TermRenderer::emit_pen(const TermCell& c, std::string& out)
{
    append_pen(use_.mode, c.fg, c.bg, pen_, out);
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
    out += seq::kCsi;
    append_decimal(origin_y_ + top + 1, out);
    out += ';';
    append_decimal(origin_y_ + bottom + 1, out);
    out += 'r';
    // Setting the region put the cursor home, and so does resetting it.
    append_cursor_move(0, 0, 0, origin_y_ + (best_k > 0 ? bottom : top), out);
    for (int i = 0; i < n; ++i) out += best_k > 0 ? std::string_view("\n") : seq::kReverseIndex;
    out += seq::kScrollRegionReset;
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

// Whether row y is blank from column x to its end, in one background (returned in bg).
bool TermRenderer::blank_from(int x, int y, TermColour& bg) const
{
    const TermCell* c = &target_[static_cast<std::size_t>(y) * static_cast<std::size_t>(cols_)];
    bg = c[cols_ - 1].bg;
    for (int k = x; k < cols_; ++k)
        if (c[k].ch != U' ' || c[k].fg != kNoColour || c[k].bg != bg) return false;
    return true;
}

// An erase reaches the terminal's right edge, and the screen's end, past the area: where
// the area does not end there, only the surround's black may be erased with.
bool TermRenderer::erases_to_edge(TermColour bg) const
{
    return bg == black_ || (cols_ == term_cols_ && rows_ == term_rows_);
}

// Rows at the bottom that are to be blank in one background are erased with one sequence
// when that saves writing at least this many cells; the rest of a row, with one when that
// saves writing this many.
constexpr int kMinErasedBelow = 16;
constexpr int kMinErasedInRow = 3;

// The first of the rows at the bottom that are to be blank in one background (bg), when
// erasing them at once pays; rows_ otherwise.
int TermRenderer::blank_rows_below(TermColour& bg) const
{
    int top = rows_;
    for (int y = rows_ - 1; y >= 0; --y) {
        TermColour row_bg;
        if (!blank_from(0, y, row_bg) || (top < rows_ && row_bg != bg)) break;
        bg = row_bg;
        top = y;
    }
    if (top == rows_ || !erases_to_edge(bg)) return rows_;
    std::size_t changed = 0;
    for (std::size_t i = static_cast<std::size_t>(top) * static_cast<std::size_t>(cols_); i < shown_.size();
         ++i)
        changed += !(shown_[i] == target_[i]);
    return changed < kMinErasedBelow ? rows_ : top;
}

void TermRenderer::erase_rows_below(int top, TermColour bg, std::string& out)
{
    move(cur_x_, cur_y_, 0, top, out);
    cur_x_ = 0;
    cur_y_ = top;
    emit_pen(TermCell{U' ', kNoColour, bg}, out);
    out += seq::kEraseBelow;
    auto from = static_cast<std::ptrdiff_t>(top) * cols_;
    std::copy(target_.begin() + from, target_.end(), shown_.begin() + from);
}

// Erases row y from column x, the first cell that differs there, when the rest of the row is
// to be blank in one background and enough of it changed.
bool TermRenderer::erase_row_end(int x, int y, std::string& out)
{
    TermColour bg;
    if (!blank_from(x, y, bg) || !erases_to_edge(bg)) return false;
    std::size_t base = static_cast<std::size_t>(y) * static_cast<std::size_t>(cols_);
    int changed = 0;
    for (int k = x; k < cols_; ++k)
        changed +=
            !(shown_[base + static_cast<std::size_t>(k)] == target_[base + static_cast<std::size_t>(k)]);
    if (changed < kMinErasedInRow) return false;
    move(cur_x_, cur_y_, x, y, out);
    cur_x_ = x;
    cur_y_ = y;
    emit_pen(TermCell{U' ', kNoColour, bg}, out);
    out += seq::kEraseRowEnd;
    std::copy(target_.begin() + static_cast<std::ptrdiff_t>(base + static_cast<std::size_t>(x)),
              target_.begin() + static_cast<std::ptrdiff_t>(base + static_cast<std::size_t>(cols_)),
              shown_.begin() + static_cast<std::ptrdiff_t>(base + static_cast<std::size_t>(x)));
    return true;
}

void TermRenderer::emit_row(int y, std::string& out)
{
    std::size_t base = static_cast<std::size_t>(y) * static_cast<std::size_t>(cols_);
    for (int x = 0; x < cols_; ++x) {
        const TermCell& want = target_[base + static_cast<std::size_t>(x)];
        if (want == shown_[base + static_cast<std::size_t>(x)]) continue;
        if (erase_row_end(x, y, out)) return;
        bool moved = false;
        if (cur_y_ == y && cur_x_ >= 0 && cur_x_ < x && x - cur_x_ <= kMaxWriteThrough) {
            TermPen before = pen_;
            scratch_.clear();
            for (int k = cur_x_; k < x; ++k) emit_cell(shown_[base + static_cast<std::size_t>(k)], scratch_);
            TermPen after = pen_;
            std::size_t through = scratch_.size();
            std::string probe;
            emit_pen(want, probe);
            through += probe.size();
            pen_ = before;
            probe.clear();
            move(cur_x_, cur_y_, x, y, probe);
            std::size_t move = probe.size();
            probe.clear();
            emit_pen(want, probe);
            move += probe.size();
            pen_ = before;
            if (through <= move) {
                out += scratch_;
                pen_ = after;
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
    black_ = surround_colour(use_);
    compose_frame(f, use_, ComposeArea{cols_, rows_, term_cols_, term_rows_}, target_);
    if (!valid_) {
        repaint_start(out);
    } else {
        scroll_moved_rows(out);
        shift_moved_columns(out);
    }
    // The palette changes first, as the DAC's do on the VGA the moment they are written.
    emit_palette(f, out);
    TermColour below_bg = kNoColour;
    int below = blank_rows_below(below_bg);
    for (int y = 0; y < below; ++y) emit_row(y, out);
    if (below < rows_) erase_rows_below(below, below_bg, out);
    emit_cursor(f, out);
    if (sync_ && out.size() > start) seq::enclose_in_update(out, start);
}

void TermRenderer::emit_cursor(const Frame& f, std::string& out)
{
    Layout l = choose_layout(f.rows, cols_, rows_);
    bool want_cursor = l.view == View::kDirect && f.cursor_visible && f.cursor_row >= 0 &&
                       f.cursor_row < l.shown_rows && f.cursor_col >= 0 && f.cursor_col < kTextColumns;
    if (want_cursor) {
        int tx = l.left + f.cursor_col, ty = l.top + f.cursor_row;
        if (cur_x_ != tx || cur_y_ != ty) {
            move(cur_x_, cur_y_, tx, ty, out);
            cur_x_ = tx;
            cur_y_ = ty;
        }
        if (cursor_shown_ != 1) out += seq::kCursorShow;
    } else if (cursor_shown_ != 0) {
        out += seq::kCursorHide;
    }
    cursor_shown_ = want_cursor ? 1 : 0;
}

// The final screen's rows as the alternate screen's would be composed, but every glyph as it
// is; black, the terminal's own background there, is sent as that (SGR 49).
void render_final_rows(const Frame& f, ColourMode mode, std::string& out)
{
    ColourUse use{mode, PaletteControl::kNone};
    TermColour colours[16];
    text_colours(f, use, colours);
    TermColour black = term_colour(mode, 0, 0, 0);
    for (int y = 0; y < f.rows; ++y) {
        TermCell cells[kTextColumns];
        compose_text_row(f, y, colours, use, false, cells);
        int end = 0;
        for (int x = 0; x < kTextColumns; ++x)
            if (cells[x].fg != kNoColour || cells[x].bg != black) end = x + 1;
        if (end == 0) continue;
        TermPen pen{kNoColour, black};
        for (int x = 0; x < end; ++x) {
            append_pen(mode, cells[x].fg, cells[x].bg, pen, out, black);
            append_utf8(cells[x].ch, out);
        }
        out += seq::kPenReset;
        out += "\r\n";
    }
}

}  // namespace platform
