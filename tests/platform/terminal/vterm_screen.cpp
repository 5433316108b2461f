// SPDX-License-Identifier: BSD-2-Clause
// libvterm wrapped for the tests.
#include "vterm_screen.h"

#include <vterm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quorv_test {
namespace {

VtColour to_colour(const VTermColor& c, bool background)
{
    if (background ? VTERM_COLOR_IS_DEFAULT_BG(&c) : VTERM_COLOR_IS_DEFAULT_FG(&c)) return {};
    if (VTERM_COLOR_IS_INDEXED(&c)) return {VtColour::kIndexed, c.indexed.idx};
    return {VtColour::kRgb,
            (std::uint32_t{c.rgb.red} << 16) | (std::uint32_t{c.rgb.green} << 8) | c.rgb.blue};
}

int termprop_callback(VTermProp prop, VTermValue* val, void* user);
int osc_callback(const char* command, size_t len, void* user)
{
    return VtScreen::on_osc_public(command, len, user);
}

const VTermScreenCallbacks kCallbacks = {
    nullptr, nullptr, nullptr, termprop_callback, nullptr, nullptr, nullptr, nullptr,
};

const VTermParserCallbacks kFallbacks = {
    nullptr, nullptr, nullptr, nullptr, osc_callback, nullptr, nullptr,
};

int hex(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// rgb:R/G/B with 1 to 4 hex digits a component, to 8 bits; false if it is no such colour.
bool parse_rgb(std::string_view colour, std::uint8_t out[3])
{
    if (colour.substr(0, 4) != "rgb:") return false;
    colour.remove_prefix(4);
    for (int k = 0; k < 3; ++k) {
        std::size_t end = k < 2 ? colour.find('/') : colour.size();
        if (end == std::string_view::npos || end == 0 || end > 4) return false;
        unsigned v = 0;
        for (char c : colour.substr(0, end)) {
            if (hex(c) < 0) return false;
            v = v * 16 + static_cast<unsigned>(hex(c));
        }
        unsigned max = (1u << (4 * end)) - 1;
        out[k] = static_cast<std::uint8_t>((v * 255 + max / 2) / max);
        colour.remove_prefix(k < 2 ? end + 1 : end);
    }
    return true;
}

}  // namespace

std::string utf8(char32_t c)
{
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

namespace {
int termprop_callback(VTermProp prop, VTermValue* val, void* user)
{
    return VtScreen::on_termprop_public(static_cast<int>(prop), val, user);
}
}  // namespace

const std::uint8_t VtScreen::kUserPalette[16][3] = {
    {0x10, 0x10, 0x18}, {0xC0, 0x30, 0x30}, {0x30, 0xB0, 0x40}, {0xC0, 0xA0, 0x20},
    {0x30, 0x50, 0xC0}, {0xA0, 0x40, 0xB0}, {0x20, 0xA0, 0xB0}, {0xC8, 0xC8, 0xC0},
    {0x50, 0x50, 0x58}, {0xF0, 0x60, 0x60}, {0x70, 0xE0, 0x70}, {0xF0, 0xE0, 0x60},
    {0x70, 0x90, 0xF0}, {0xE0, 0x80, 0xF0}, {0x60, 0xE0, 0xF0}, {0xF8, 0xF8, 0xF0},
};

bool VtScreen::palette_as_found() const
{
    for (int i = 0; i < 16; ++i)
        for (int k = 0; k < 3; ++k)
            if (palette_[i][k] != kUserPalette[i][k]) return false;
    return true;
}

int VtScreen::on_osc_public(const char* command, std::size_t len, void* user)
{
    auto* self = static_cast<VtScreen*>(user);
    std::string_view s(command, len);
    if (s == "104") {
        std::memcpy(self->palette_, kUserPalette, sizeof self->palette_);
        return 1;
    }
    if (s.substr(0, 2) != "4;") return 0;
    s.remove_prefix(2);
    // index;colour pairs, each a set or, as "?", a query answered in order with libvterm's own.
    while (!s.empty()) {
        std::size_t semi = s.find(';');
        if (semi == std::string_view::npos) break;
        int index = std::atoi(std::string(s.substr(0, semi)).c_str());
        s.remove_prefix(semi + 1);
        std::size_t end = s.find(';');
        std::string_view colour = s.substr(0, end);
        s.remove_prefix(end == std::string_view::npos ? s.size() : end + 1);
        if (index < 0 || index >= 16) continue;
        if (colour == "?") {
            if (!self->answer_palette_) continue;
            char buf[64];
            const std::uint8_t* c = self->palette_[index];
            std::snprintf(buf, sizeof buf, "\x1b]4;%d;rgb:%02x%02x/%02x%02x/%02x%02x\x1b\\", index, c[0],
                          c[0], c[1], c[1], c[2], c[2]);
            char out[256];
            while (std::size_t n = vterm_output_read(self->vt_, out, sizeof out))
                self->answers_.append(out, n);
            self->answers_ += buf;
        } else if (parse_rgb(colour, self->palette_[index])) {
            ++self->palette_sets_;
        }
    }
    return 1;
}

// The Linux console's palette sequences, which libvterm would take for the start of an OSC
// string: ESC ] P and seven hex digits set a colour, ESC ] R resets them all.
std::string VtScreen::strip_linux_palette(std::string_view bytes)
{
    std::string in = linux_tail_ + std::string(bytes), out;
    linux_tail_.clear();
    for (std::size_t i = 0; i < in.size();) {
        if (in[i] != '\x1b') {
            out += in[i++];
            continue;
        }
        std::string_view rest = std::string_view(in).substr(i);
        if (rest.size() < 3 && std::string_view("\x1b]").substr(0, rest.size()) == rest) {
            linux_tail_ = std::string(rest);
            break;
        }
        if (rest.substr(0, 3) == "\x1b]R") {
            std::memcpy(palette_, kUserPalette, sizeof palette_);
            i += 3;
            continue;
        }
        if (rest.substr(0, 3) == "\x1b]P") {
            if (rest.size() < 10) {
                linux_tail_ = std::string(rest);
                break;
            }
            int index = hex(rest[3]);
            for (int k = 0; k < 3; ++k)
                palette_[index][k] =
                    static_cast<std::uint8_t>(hex(rest[4 + 2 * k]) * 16 + hex(rest[5 + 2 * k]));
            ++palette_sets_;
            i += 10;
            continue;
        }
        out += in[i++];
    }
    return out;
}

VtScreen::VtScreen(int rows, int cols) : rows_(rows), cols_(cols)
{
    std::memcpy(palette_, kUserPalette, sizeof palette_);
    vt_ = vterm_new(rows, cols);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    state_ = vterm_obtain_state(vt_);
    vterm_screen_set_callbacks(screen_, &kCallbacks, this);
    vterm_screen_set_unrecognised_fallbacks(screen_, &kFallbacks, this);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
}

VtScreen::~VtScreen() { vterm_free(vt_); }

void VtScreen::feed(std::string_view bytes)
{
    // libvterm decodes UTF-8 within one write only: a character split across two reads
    // from the pty would show as a replacement character.  Hold back an unfinished tail.
    if (linux_console_)
        utf8_tail_.append(strip_linux_palette(bytes));
    else
        utf8_tail_.append(bytes);
    std::size_t keep = 0;
    for (std::size_t back = 1; back <= 3 && back <= utf8_tail_.size(); ++back) {
        auto b = static_cast<unsigned char>(utf8_tail_[utf8_tail_.size() - back]);
        if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        std::size_t need = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
        if (need > back) keep = back;
        break;
    }
    std::size_t ready = utf8_tail_.size() - keep;
    vterm_input_write(vt_, utf8_tail_.data(), ready);
    utf8_tail_.erase(0, ready);
    vterm_screen_flush_damage(screen_);
}

void VtScreen::resize(int rows, int cols)
{
    rows_ = rows;
    cols_ = cols;
    vterm_set_size(vt_, rows, cols);
    vterm_screen_flush_damage(screen_);
}

VtCell VtScreen::cell(int row, int col) const
{
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &c);
    VtCell out;
    out.ch = c.chars[0] ? c.chars[0] : U' ';
    out.fg = to_colour(c.fg, false);
    out.bg = to_colour(c.bg, true);
    out.attributes = c.attrs.bold || c.attrs.underline || c.attrs.italic || c.attrs.blink ||
                     c.attrs.reverse || c.attrs.strike;
    return out;
}

std::string VtScreen::row_text(int row) const
{
    std::string s;
    std::size_t keep = 0;
    for (int col = 0; col < cols_; ++col) {
        s += utf8(cell(row, col).ch);
        if (cell(row, col).ch != U' ') keep = s.size();
    }
    s.resize(keep);
    return s;
}

CellGrid VtScreen::grid() const
{
    CellGrid g;
    g.rows = rows_;
    g.cols = cols_;
    g.cells.reserve(static_cast<std::size_t>(rows_ * cols_));
    for (int row = 0; row < rows_; ++row)
        for (int col = 0; col < cols_; ++col) g.cells.push_back(cell(row, col));
    return g;
}

int VtScreen::cursor_row() const
{
    VTermPos pos;
    vterm_state_get_cursorpos(state_, &pos);
    return pos.row;
}

int VtScreen::cursor_col() const
{
    VTermPos pos;
    vterm_state_get_cursorpos(state_, &pos);
    return pos.col;
}

bool VtScreen::pen_reset() const
{
    VTermValue v;
    for (VTermAttr a :
         {VTERM_ATTR_BOLD, VTERM_ATTR_ITALIC, VTERM_ATTR_BLINK, VTERM_ATTR_REVERSE, VTERM_ATTR_STRIKE}) {
        vterm_state_get_penattr(state_, a, &v);
        if (v.boolean) return false;
    }
    vterm_state_get_penattr(state_, VTERM_ATTR_UNDERLINE, &v);
    if (v.number) return false;
    vterm_state_get_penattr(state_, VTERM_ATTR_FOREGROUND, &v);
    if (!VTERM_COLOR_IS_DEFAULT_FG(&v.color)) return false;
    vterm_state_get_penattr(state_, VTERM_ATTR_BACKGROUND, &v);
    return VTERM_COLOR_IS_DEFAULT_BG(&v.color);
}

std::string VtScreen::take_output()
{
    std::string out = std::move(answers_);
    answers_.clear();
    char buf[256];
    while (std::size_t n = vterm_output_read(vt_, buf, sizeof buf)) out.append(buf, n);
    return out;
}

int VtScreen::on_termprop_public(int prop, void* value, void* user)
{
    auto* self = static_cast<VtScreen*>(user);
    auto* v = static_cast<VTermValue*>(value);
    if (prop == VTERM_PROP_ALTSCREEN) self->alt_screen_ = v->boolean;
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = v->boolean;
    return 1;
}

}  // namespace quorv_test
