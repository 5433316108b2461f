// SPDX-License-Identifier: BSD-2-Clause
// Playing an .ans file onto a page of 80-column rows.
//
// The cursor behaves as under ANSI.SYS: printing in the last column moves it straight to the
// start of the next row, so a full 80-character line followed by CR LF leaves an empty row,
// exactly as the artist saw it on DOS (and as ansilove draws it).  LF alone also returns to
// column 1, because art saved on Unix machines has bare LFs and means new lines by them.
// Control bytes other than TAB, LF, CR, SUB and ESC are printed as their CP437 pictures, which
// is how art uses them.
#include "tools/quorv_pack/ans_loader.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "tools/quorv_pack/sauce.h"

namespace pack {
namespace {

constexpr std::uint8_t kTab = 0x09;
constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kSub = 0x1A;
constexpr std::uint8_t kEsc = 0x1B;

// Parameters saturate here: no screen needs more, and it keeps the arithmetic in int.
constexpr int kParamMax = 9999;

// The drawing state SGR changes, in ANSI colour numbers; the attribute is built on each print.
struct Pen {
    int fg = 7;
    int bg = 0;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
};

// SGR codes that switch one property of the pen on or off.
struct SgrSwitch {
    int code;
    bool Pen::*field;
    bool value;
};
static const SgrSwitch kSgrSwitches[] = {
    // code  field          value
    {1, &Pen::bold, true},   // bold: bright foreground
    {5, &Pen::blink, true},  // blink: attribute bit 7
    {7, &Pen::reverse, true}, {22, &Pen::bold, false}, {25, &Pen::blink, false}, {27, &Pen::reverse, false},
};

std::uint8_t attribute_of(const Pen& pen)
{
    int fg = ansi_to_vga_colour(pen.fg) | (pen.bold ? 8 : 0);
    int bg = ansi_to_vga_colour(pen.bg);
    if (pen.reverse) {
        // Brightness belongs to the foreground position, whichever colour sits there.
        int swapped_fg = bg | (fg & 8);
        bg = fg & 7;
        fg = swapped_fg;
    }
    return static_cast<std::uint8_t>((pen.blink ? 0x80 : 0) | (bg << 4) | fg);
}

void apply_sgr(Pen& pen, const std::vector<int>& params)
{
    if (params.empty()) {
        pen = Pen{};
        return;
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
        int p = params[i];
        if (p == 0) {
            pen = Pen{};
        } else if (p >= 30 && p <= 37) {
            pen.fg = p - 30;
        } else if (p >= 40 && p <= 47) {
            pen.bg = p - 40;
        } else if (p == 39) {
            pen.fg = 7;
        } else if (p == 49) {
            pen.bg = 0;
        } else if (p == 38 || p == 48) {
            // 256-colour and direct-colour forms have no place in 16 colours; their
            // arguments are skipped so that "38;5;1" does not read as bold.
            if (i + 1 < params.size() && params[i + 1] == 5)
                i += 2;
            else if (i + 1 < params.size() && params[i + 1] == 2)
                i += 4;
        } else {
            for (const SgrSwitch& s : kSgrSwitches)
                if (s.code == p) pen.*s.field = s.value;
        }
    }
}

// A fill of whole rows with blanks in one attribute, made by an erase in display: rows past
// `edge` (erase below) or rows before it (erase above).  `time` counts fills in order.
struct Fill {
    int edge;
    std::uint32_t time;
    std::uint8_t attr;
};

// The page.  Erasing in display does not touch the rows it covers: it records a fill, and a
// row takes the latest fill that covers it when it is next written or when the page is done.
// Each erase thus costs the same however long the page is, and each row is blanked at most
// once for every time it is written, so a file of many erases plays in time linear in its
// length (blanking every row at once made a 1 MB file that erases 65,535 rows again and again
// take minutes).
//
// A fill that covers everything an older fill of the same direction covered makes the older
// one useless, so each direction keeps a stack ordered by time in which every fill covers
// rows the ones above it do not: `below` has edges rising to the top, `above` edges falling.
// The fills covering a row are then a run from the bottom of each stack, and the latest of
// them sits at the run's top.
struct Page {
    std::vector<Row> rows;
    std::vector<std::uint32_t> stamp;  // per row: the fill count when it was last brought up to date
    std::vector<Fill> below;           // fills of rows > edge
    std::vector<Fill> above;           // fills of rows < edge
    std::uint32_t fills = 0;
    int drawn = 0;  // rows up to the last one a character was printed on
    int row = 0;
    int col = 0;  // 0-79; printing in column 79 moves the cursor to the next row
    int saved_row = 0;
    int saved_col = 0;
    Pen pen;
    AnsStats* stats = nullptr;

    int size() const { return static_cast<int>(rows.size()); }

    // The latest fill in the stack that covers row r, or none.
    static const Fill* latest(const std::vector<Fill>& stack, bool (*covers)(const Fill&, int), int r)
    {
        auto first_not =
            std::partition_point(stack.begin(), stack.end(), [&](const Fill& f) { return covers(f, r); });
        return first_not == stack.begin() ? nullptr : &*(first_not - 1);
    }
    static bool covers_below(const Fill& f, int r) { return r > f.edge; }
    static bool covers_above(const Fill& f, int r) { return r < f.edge; }

    // Applies to row r the latest fill made since it was last written, if any covers it.
    void bring_up_to_date(int r)
    {
        if (stamp[r] == fills) return;
        const Fill* b = latest(below, covers_below, r);
        const Fill* a = latest(above, covers_above, r);
        const Fill* f = !a || (b && b->time > a->time) ? b : a;
        if (f && f->time > stamp[r]) {
            fill_row(r, 0, kColumns - 1, f->attr);
            if (stats) ++stats->rows_erased;
        }
        stamp[r] = fills;
    }
    void fill_row(int r, int from, int to, std::uint8_t attr)
    {
        for (int c = from; c <= to; ++c) {
            rows[r][c * 2] = kBlankChar;
            rows[r][c * 2 + 1] = attr;
        }
    }
    void ensure(int r)
    {
        while (size() <= r) {
            rows.push_back(blank_row());
            stamp.push_back(fills);  // no earlier fill reaches a row made after it
        }
    }
    void set(int r, int c, std::uint8_t ch, std::uint8_t attr)
    {
        ensure(r);
        bring_up_to_date(r);
        rows[r][c * 2] = ch;
        rows[r][c * 2 + 1] = attr;
    }
    // Erasing paints spaces in the current colours, as a DOS screen does, but only on rows the
    // page already has: an erase never makes the picture longer on its own.
    void erase(int r, int from, int to)
    {
        if (r >= size()) return;
        bring_up_to_date(r);
        fill_row(r, from, to, attribute_of(pen));
    }
    // Erases every row past r (below) or before r (above) that the page has.
    void erase_rows(int r, bool is_below)
    {
        int edge = is_below ? r : std::min(r, size());
        if (is_below ? edge + 1 >= size() : edge <= 0) return;
        std::vector<Fill>& stack = is_below ? below : above;
        while (!stack.empty() && (is_below ? stack.back().edge >= edge : stack.back().edge <= edge))
            stack.pop_back();
        stack.push_back({edge, ++fills, attribute_of(pen)});
    }
    // Empties the page, as 2J does.
    void clear()
    {
        rows.clear();
        stamp.clear();
        below.clear();
        above.clear();
        drawn = 0;
    }
    // The finished rows: every fill applied.
    Rows finish()
    {
        rows.resize(static_cast<std::size_t>(drawn));
        for (int r = 0; r < drawn; ++r) bring_up_to_date(r);
        return std::move(rows);
    }
};

struct Csi {
    std::size_t start;  // offset of the ESC
    std::size_t end;    // offset just past the final byte
    std::uint8_t final_byte;
    bool plain;               // only digits and ';' before the final byte
    std::vector<int> params;  // empty parameters read as 0
};

// Reads ESC [ parameter-bytes intermediate-bytes final-byte (ECMA-48 section 5.4).
bool read_csi(std::span<const std::uint8_t> b, std::size_t at, Csi& csi, Place& where, std::string& why)
{
    char buf[96];
    csi = Csi{at, 0, 0, true, {}};
    if (at + 1 >= b.size()) {
        where.offset = static_cast<long long>(at);
        why = "ESC at the end of the file starts no sequence";
        return false;
    }
    if (b[at + 1] != '[') {
        where.offset = static_cast<long long>(at);
        std::snprintf(buf, sizeof buf, "ESC followed by 0x%02X, not '['", b[at + 1]);
        why = buf;
        return false;
    }
    std::size_t i = at + 2;
    int value = 0;
    bool have_param = false;
    while (i < b.size() && b[i] >= 0x30 && b[i] <= 0x3F) {
        std::uint8_t c = b[i];
        if (c >= '0' && c <= '9') {
            value = std::min(kParamMax, value * 10 + (c - '0'));
            have_param = true;
        } else if (c == ';') {
            csi.params.push_back(value);
            value = 0;
            have_param = true;
        } else {
            csi.plain = false;  // private markers (?, =, <, >) and ':' sub-parameters
        }
        ++i;
    }
    if (have_param) csi.params.push_back(value);
    while (i < b.size() && b[i] >= 0x20 && b[i] <= 0x2F) {
        csi.plain = false;
        ++i;
    }
    if (i >= b.size()) {
        where.offset = static_cast<long long>(at);
        why = "escape sequence runs past the end of the file";
        return false;
    }
    if (b[i] < 0x40 || b[i] > 0x7E) {
        where.offset = static_cast<long long>(i);
        std::snprintf(buf, sizeof buf, "byte 0x%02X cannot appear in the escape sequence started at byte %zu",
                      b[i], at);
        why = buf;
        return false;
    }
    csi.final_byte = b[i];
    csi.end = i + 1;
    return true;
}

int param(const Csi& csi, std::size_t n, int if_absent)
{
    return n < csi.params.size() ? csi.params[n] : if_absent;
}

// A count of 0 means 1 for cursor moves, as it does for ANSI.SYS.
int count(const Csi& csi) { return std::max(1, param(csi, 0, 1)); }

void run_csi(Page& pg, const Csi& csi)
{
    if (!csi.plain) return;  // well-formed but meant for another terminal
    switch (csi.final_byte) {
    case 'm': apply_sgr(pg.pen, csi.params); break;
    case 'A': pg.row = std::max(0, pg.row - count(csi)); break;
    case 'B': pg.row = std::min(kMostRows, pg.row + count(csi)); break;
    case 'C': pg.col = std::min(kColumns - 1, pg.col + count(csi)); break;
    case 'D': pg.col = std::max(0, pg.col - count(csi)); break;
    case 'H':
    case 'f':
        pg.row = std::min(kMostRows, std::max(1, param(csi, 0, 1))) - 1;
        pg.col = std::min(kColumns, std::max(1, param(csi, 1, 1))) - 1;
        break;
    case 's':
        pg.saved_row = pg.row;
        pg.saved_col = pg.col;
        break;
    case 'u':
        pg.row = pg.saved_row;
        pg.col = pg.saved_col;
        break;
    case 'K':
        switch (param(csi, 0, 0)) {
        case 0: pg.erase(pg.row, pg.col, kColumns - 1); break;
        case 1: pg.erase(pg.row, 0, pg.col); break;
        case 2: pg.erase(pg.row, 0, kColumns - 1); break;
        default: break;
        }
        break;
    case 'J':
        switch (param(csi, 0, 0)) {
        case 0:
            pg.erase(pg.row, pg.col, kColumns - 1);
            pg.erase_rows(pg.row, true);
            break;
        case 1:
            pg.erase_rows(pg.row, false);
            pg.erase(pg.row, 0, pg.col);
            break;
        case 2:
            // Art opens with this to clear whatever screen it is shown on; the page has no
            // screen under it, so it simply starts again, empty, at the top.
            pg.clear();
            pg.row = 0;
            pg.col = 0;
            break;
        default: break;
        }
        break;
    default: break;
    }
}

}  // namespace

int ansi_to_vga_colour(int ansi) { return (ansi & 2) | ((ansi & 1) << 2) | ((ansi >> 2) & 1); }

Loaded load_ans(std::span<const std::uint8_t> all, const std::string& file, AnsStats* stats)
{
    std::span<const std::uint8_t> b = all.first(sauce_content_length(all));
    Page pg;
    pg.stats = stats;
    std::size_t i = 0;
    while (i < b.size()) {
        std::uint8_t c = b[i];
        if (c == kSub) break;
        if (c == kEsc) {
            Csi csi;
            Place where;
            std::string why;
            if (!read_csi(b, i, csi, where, why)) return loaded_fail(file, where, why);
            run_csi(pg, csi);
            i = csi.end;
            continue;
        }
        if (c == kCr) {
            pg.col = 0;
        } else if (c == kLf) {
            pg.row = std::min(kMostRows, pg.row + 1);
            pg.col = 0;
        } else if (c == kTab) {
            pg.col = std::min(kColumns - 1, (pg.col / 8 + 1) * 8);
        } else {
            if (pg.row >= kMostRows) {
                Place where;
                where.offset = static_cast<long long>(i);
                return loaded_fail(file, where, too_many_rows("art"));
            }
            pg.set(pg.row, pg.col, c, attribute_of(pg.pen));
            pg.drawn = std::max(pg.drawn, pg.row + 1);
            if (++pg.col == kColumns) {
                pg.col = 0;
                ++pg.row;
            }
        }
        ++i;
    }
    return loaded_ok(pg.finish());
}

}  // namespace pack
