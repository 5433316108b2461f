// SPDX-License-Identifier: BSD-2-Clause
// Playing the stream formats (ANSI, Avatar, PCBoard) onto a page.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "formats/formats.h"
#include "formats/support.h"

namespace formats {
namespace {

constexpr std::uint8_t kTab = 0x09, kLf = 0x0A, kFf = 0x0C, kCr = 0x0D;
constexpr std::uint8_t kAvatarCommand = 0x16, kAvatarRepeat = 0x19;
constexpr std::uint8_t kSub = 0x1A, kEsc = 0x1B, kBel = 0x07;

// Parameters saturate here: no screen needs more, and it keeps the arithmetic in int.
constexpr int kParamMax = 9999;

enum class Dialect { ansi, avatar, pcboard };

// The drawing state SGR changes, in ANSI colour numbers; the attribute is built from it.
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
// clang-format off
static const SgrSwitch kSgrSwitches[] = {
    // code  field          value
    { 1,     &Pen::bold,    true  },  // bold: bright foreground
    { 5,     &Pen::blink,   true  },  // blink: attribute bit 7
    { 7,     &Pen::reverse, true  },
    { 22,    &Pen::bold,    false },
    { 25,    &Pen::blink,   false },
    { 27,    &Pen::reverse, false },
};
// clang-format on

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

struct Player {
    Page page;
    Pen pen;
    Dialect dialect;
    bool cleared_after_drawing = false;  // a clear screen once something was drawn: an animation

    void clear_screen()
    {
        if (page.drawn > 0) cleared_after_drawing = true;
        // Art opens with a clear to wipe whatever screen it is shown on; the page has no
        // screen under it, so it simply starts again, empty, at the top.
        page.clear();
    }
};

struct Csi {
    std::size_t end;  // offset just past the final byte
    std::uint8_t final_byte;
    bool plain;               // only digits and ';' before the final byte
    std::vector<int> params;  // empty parameters read as 0
};

Problem problem_at(std::size_t at, std::string why) { return {static_cast<long long>(at), std::move(why)}; }

// Reads ESC [ parameter-bytes intermediate-bytes final-byte (ECMA-48 section 5.4).
bool read_csi(std::span<const std::uint8_t> b, std::size_t at, Csi& csi, Problem& p)
{
    csi = Csi{0, 0, true, {}};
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
        p = problem_at(at, "escape sequence runs past the end of the file");
        return false;
    }
    if (b[i] < 0x40 || b[i] > 0x7E) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "byte 0x%02X cannot appear in the escape sequence started at byte %zu",
                      b[i], at);
        p = problem_at(i, buf);
        return false;
    }
    csi.final_byte = b[i];
    csi.end = i + 1;
    return true;
}

// The end of a control string (DCS, OSC, APC, PM, SOS) opened at `at`: past its ST (ESC \)
// or BEL.  0 when it never ends.
std::size_t string_end(std::span<const std::uint8_t> b, std::size_t at)
{
    for (std::size_t i = at + 2; i < b.size(); ++i) {
        if (b[i] == kBel) return i + 1;
        if (b[i] == kEsc && i + 1 < b.size() && b[i + 1] == '\\') return i + 2;
    }
    return 0;
}

int param(const Csi& csi, std::size_t n, int if_absent)
{
    return n < csi.params.size() ? csi.params[n] : if_absent;
}

// A count of 0 means 1 for cursor moves, as it does for ANSI.SYS.
int count(const Csi& csi) { return std::max(1, param(csi, 0, 1)); }

void erase_in_display(Player& pl, int how)
{
    Page& pg = pl.page;
    switch (how) {
    case 0:
        pg.erase(pg.row, pg.col, pg.width() - 1);
        pg.erase_rows(pg.row, true);
        break;
    case 1:
        pg.erase_rows(pg.row, false);
        pg.erase(pg.row, 0, pg.col);
        break;
    case 2: pl.clear_screen(); break;
    default: break;
    }
}

void run_csi(Player& pl, const Csi& csi)
{
    if (!csi.plain) return;  // well-formed but meant for another terminal
    Page& pg = pl.page;
    int last_col = pg.width() - 1;
    switch (csi.final_byte) {
    case 'm':
        apply_sgr(pl.pen, csi.params);
        pg.attr = attribute_of(pl.pen);
        break;
    case 'A': pg.row = std::max(0, pg.row - count(csi)); break;
    case 'B': pg.row = std::min(pg.most_rows(), pg.row + count(csi)); break;
    case 'C': pg.col = std::min(last_col, pg.col + count(csi)); break;
    case 'D': pg.col = std::max(0, pg.col - count(csi)); break;
    case 'H':
    case 'f':
        pg.row = std::min(pg.most_rows(), std::max(1, param(csi, 0, 1))) - 1;
        pg.col = std::min(pg.width(), std::max(1, param(csi, 1, 1))) - 1;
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
        case 0: pg.erase(pg.row, pg.col, last_col); break;
        case 1: pg.erase(pg.row, 0, pg.col); break;
        case 2: pg.erase(pg.row, 0, last_col); break;
        default: break;
        }
        break;
    case 'J': erase_in_display(pl, param(csi, 0, 0)); break;
    default: break;
    }
}

// An escape at b[i]: a CSI is run, a control string skipped, a stray ESC dropped alone.
// Returns the offset to go on from, or 0 with p set for a broken sequence.
std::size_t play_escape(Player& pl, std::span<const std::uint8_t> b, std::size_t i, Problem& p)
{
    std::uint8_t next = i + 1 < b.size() ? b[i + 1] : 0;
    if (next == '[') {
        Csi csi;
        if (!read_csi(b, i, csi, p)) return 0;
        run_csi(pl, csi);
        return csi.end;
    }
    if (next == 'P' || next == ']' || next == '_' || next == '^' || next == 'X') {
        std::size_t end = string_end(b, i);
        if (end == 0)
            p = problem_at(i, "control string (ESC " + std::string(1, static_cast<char>(next)) +
                                  ") runs past the end of the file");
        return end;
    }
    return i + 1;
}

bool hex_digit(std::uint8_t c, int& v)
{
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else
        return false;
    return true;
}

Dialect dialect_of(Format f)
{
    return f == Format::avatar ? Dialect::avatar : f == Format::pcboard ? Dialect::pcboard : Dialect::ansi;
}

bool starts(std::span<const std::uint8_t> b, std::size_t i, const char* s)
{
    for (std::size_t k = 0; s[k]; ++k)
        if (i + k >= b.size() || b[i + k] != static_cast<std::uint8_t>(s[k])) return false;
    return true;
}

// A PCBoard @-code at b[i]: returns the offset past it, or i when it is no code (the @ prints).
std::size_t play_pcboard(Player& pl, std::span<const std::uint8_t> b, std::size_t i)
{
    int bg = 0, fg = 0;
    if ((starts(b, i, "@X") || starts(b, i, "@x")) && i + 3 < b.size() && hex_digit(b[i + 2], bg) &&
        hex_digit(b[i + 3], fg)) {
        pl.page.attr = static_cast<std::uint8_t>(bg << 4 | fg);
        return i + 4;
    }
    if (starts(b, i, "@CLS@")) {
        pl.clear_screen();
        return i + 5;
    }
    if (starts(b, i, "@POS:")) {
        std::size_t k = i + 5;
        int col = 0;
        while (k < b.size() && k < i + 8 && b[k] >= '0' && b[k] <= '9') col = col * 10 + (b[k++] - '0');
        if (k < b.size() && b[k] == '@' && k > i + 5) {
            pl.page.col = std::clamp(col - 1, 0, pl.page.width() - 1);
            return k + 1;
        }
    }
    return i;
}

// An Avatar command at b[i] (^L, ^Y or ^V): returns the offset past it, or 0 when the file
// ends inside it.
std::size_t play_avatar(Player& pl, std::span<const std::uint8_t> b, std::size_t i, Problem& p)
{
    Page& pg = pl.page;
    auto need = [&](std::size_t n) {
        if (i + n < b.size()) return true;
        p = problem_at(i, "Avatar command runs past the end of the file");
        return false;
    };
    if (b[i] == kFf) {
        pl.clear_screen();
        pg.attr = 3;  // ^L also resets the colour to cyan on black
        return i + 1;
    }
    if (b[i] == kAvatarRepeat) {
        if (!need(2)) return 0;
        for (int n = 0; n < b[i + 2]; ++n)
            if (!pg.print(b[i + 1])) break;
        return i + 3;
    }
    if (!need(1)) return 0;
    switch (b[i + 1]) {
    case 1:
        if (!need(2)) return 0;
        pg.attr = b[i + 2] & 0x7F;
        return i + 3;
    case 2: pg.attr |= 0x80; break;
    case 3: pg.row = std::max(0, pg.row - 1); break;
    case 4: pg.row = std::min(pg.most_rows(), pg.row + 1); break;
    case 5: pg.col = std::max(0, pg.col - 1); break;
    case 6: pg.col = std::min(pg.width() - 1, pg.col + 1); break;
    case 7: pg.erase(pg.row, pg.col, pg.width() - 1); break;
    case 8:
        if (!need(3)) return 0;
        pg.row = std::clamp(b[i + 2] - 1, 0, pg.most_rows());
        pg.col = std::clamp(b[i + 3] - 1, 0, pg.width() - 1);
        return i + 4;
    default: break;
    }
    return i + 2;
}

// Plays the content onto the page; false with p set when it cannot be read.
// Plays from offset `i` until the byte at `until` or past it is reached (a sequence that
// straddles it is played whole) or the content ends at SUB; `i` is left where it stopped.
bool play(Player& pl, std::span<const std::uint8_t> b, std::size_t& i, std::size_t until, Problem& p)
{
    Page& pg = pl.page;
    while (i < b.size() && i < until) {
        std::uint8_t c = b[i];
        if (c == kSub) {
            i = b.size();
            break;
        }
        std::size_t next = i + 1;
        if (c == kEsc) {
            next = play_escape(pl, b, i, p);
        } else if (pl.dialect == Dialect::avatar && (c == kFf || c == kAvatarRepeat || c == kAvatarCommand)) {
            next = play_avatar(pl, b, i, p);
        } else if (pl.dialect == Dialect::pcboard && c == '@' && (next = play_pcboard(pl, b, i)) != i) {
        } else if (c == kCr) {
            pg.col = 0;
            next = i + 1;
        } else if (c == kLf) {
            pg.row = std::min(pg.most_rows(), pg.row + 1);
            pg.col = 0;
        } else if (c == kTab) {
            pg.col = std::min(pg.width() - 1, (pg.col / 8 + 1) * 8);
        } else {
            if (!pg.print(c)) {
                p = problem_at(i, "art runs past row " + std::to_string(pg.most_rows()));
                return false;
            }
            next = i + 1;
        }
        if (next == 0) return false;
        i = next;
    }
    return true;
}

Loaded load_stream(std::span<const std::uint8_t> bytes, const LoadOptions& o, Dialect d, Format f,
                   PlayStats* stats)
{
    Start s = start(bytes, o, 80);
    int most_rows = static_cast<int>(std::min<long long>(kMaxRows, kMaxCells / s.width));
    Player pl{Page(s.width, most_rows, stats), Pen{}, d};
    Problem p;
    std::size_t at = 0;
    if (!play(pl, s.content, at, s.content.size(), p)) return loaded_fail(p.offset, p.message);
    Canvas c;
    c.format = f;
    c.width = s.width;
    c.height = pl.page.drawn;
    c.cells = pl.page.finish();
    c.animated = pl.cleared_after_drawing ||
                 (s.sauce.present && s.sauce.sauce.data_type == static_cast<int>(SauceData::character) &&
                  s.sauce.sauce.file_type == static_cast<int>(CharacterType::ansimation));
    return finish(std::move(c), s);
}

}  // namespace

int ansi_to_vga_colour(int ansi) { return (ansi & 2) | ((ansi & 1) << 2) | ((ansi >> 2) & 1); }

Loaded load_ansi(std::span<const std::uint8_t> bytes, const LoadOptions& o, PlayStats* stats)
{
    return load_stream(bytes, o, Dialect::ansi, Format::ansi, stats);
}

Loaded load_avatar(std::span<const std::uint8_t> bytes, const LoadOptions& o)
{
    return load_stream(bytes, o, Dialect::avatar, Format::avatar, nullptr);
}

Loaded load_pcboard(std::span<const std::uint8_t> bytes, const LoadOptions& o)
{
    return load_stream(bytes, o, Dialect::pcboard, Format::pcboard, nullptr);
}

struct Playback::State {
    Start start;
    Player player;
    std::size_t at = 0;
    int top = 0;
};

Playback::Playback(std::span<const std::uint8_t> bytes, Format f, const LoadOptions& o, int screen_rows)
    : screen_rows_(screen_rows)
{
    Start s = start(bytes, o, 80);
    int most_rows = static_cast<int>(std::min<long long>(kMaxRows, kMaxCells / s.width));
    state_.reset(new State{s, Player{Page(s.width, most_rows, nullptr), Pen{}, dialect_of(f)}});
}

Playback::~Playback() = default;

std::size_t Playback::length() const { return state_->start.content.size(); }
int Playback::width() const { return state_->start.width; }

bool Playback::advance_to(std::size_t offset)
{
    return play(state_->player, state_->start.content, state_->at, offset, problem_);
}

void Playback::screen(std::vector<std::uint8_t>& cells)
{
    Page& pg = state_->player.page;
    // The screen scrolls with the cursor and starts again at the top when cleared.
    if (pg.rows() == 0) state_->top = 0;
    state_->top = std::max(state_->top, pg.row - (screen_rows_ - 1));
    cells.assign(static_cast<std::size_t>(pg.width()) * screen_rows_ * 2, kBlankChar);
    for (std::size_t i = 1; i < cells.size(); i += 2) cells[i] = kBlankAttr;
    for (int r = 0; r < screen_rows_ && state_->top + r < pg.rows(); ++r) {
        const std::uint8_t* row = pg.row_cells(state_->top + r);
        std::copy_n(row, static_cast<std::size_t>(pg.width()) * 2,
                    &cells[static_cast<std::size_t>(r) * pg.width() * 2]);
    }
}

}  // namespace formats
