// libvterm wrapped for the tests.
#include "vterm_screen.h"

#include <vterm.h>

namespace quorv_test {
namespace {

VtColour to_colour(const VTermColor& c, bool background)
{
    if (background ? VTERM_COLOR_IS_DEFAULT_BG(&c) : VTERM_COLOR_IS_DEFAULT_FG(&c)) return {};
    if (VTERM_COLOR_IS_INDEXED(&c)) return {VtColour::kIndexed, c.indexed.idx};
    return {VtColour::kRgb, (std::uint32_t{c.rgb.red} << 16) | (std::uint32_t{c.rgb.green} << 8) | c.rgb.blue};
}

int termprop_callback(VTermProp prop, VTermValue* val, void* user);

const VTermScreenCallbacks kCallbacks = {
    nullptr, nullptr, nullptr, termprop_callback, nullptr, nullptr, nullptr, nullptr,
};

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

VtScreen::VtScreen(int rows, int cols) : rows_(rows), cols_(cols)
{
    vt_ = vterm_new(rows, cols);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    state_ = vterm_obtain_state(vt_);
    vterm_screen_set_callbacks(screen_, &kCallbacks, this);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
}

VtScreen::~VtScreen() { vterm_free(vt_); }

void VtScreen::feed(std::string_view bytes)
{
    // libvterm decodes UTF-8 within one write only: a character split across two reads
    // from the pty would show as a replacement character.  Hold back an unfinished tail.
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
    out.attributes = c.attrs.bold || c.attrs.underline || c.attrs.italic || c.attrs.blink || c.attrs.reverse ||
                     c.attrs.strike;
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
    for (VTermAttr a : {VTERM_ATTR_BOLD, VTERM_ATTR_ITALIC, VTERM_ATTR_BLINK, VTERM_ATTR_REVERSE, VTERM_ATTR_STRIKE}) {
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
    std::string out;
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
