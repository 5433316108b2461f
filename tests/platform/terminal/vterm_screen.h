// A terminal for the tests: libvterm with its screen, alternate screen enabled, so what a
// program writes can be read back as cells, colours, cursor and modes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;
struct VTermState;

namespace quorv_test {

// A cell's colour as the terminal holds it: the terminal's default, a palette index, or RGB.
struct VtColour {
    enum Kind { kDefault, kIndexed, kRgb } kind = kDefault;
    std::uint32_t value = 0;  // index, or 0xRRGGBB
    bool operator==(const VtColour&) const = default;
};

struct VtCell {
    char32_t ch = U' ';  // an erased cell reads as a space
    VtColour fg, bg;
    bool attributes = false;  // bold, underline, italic, blink, reverse or strike
};

// A copy of what the screen shows, cell for cell, to be looked at later.
struct CellGrid {
    int rows = 0, cols = 0;
    std::vector<VtCell> cells;
    const VtCell& cell(int row, int col) const { return cells[static_cast<std::size_t>(row * cols + col)]; }
};

class VtScreen {
public:
    VtScreen(int rows, int cols);
    ~VtScreen();
    VtScreen(const VtScreen&) = delete;
    VtScreen& operator=(const VtScreen&) = delete;

    void feed(std::string_view bytes);
    void resize(int rows, int cols);
    int rows() const { return rows_; }
    int cols() const { return cols_; }

    VtCell cell(int row, int col) const;
    std::string row_text(int row) const;  // UTF-8, trailing blanks cut
    CellGrid grid() const;

    bool alt_screen() const { return alt_screen_; }
    bool cursor_visible() const { return cursor_visible_; }
    int cursor_row() const;
    int cursor_col() const;
    // The pen has default colours and no attributes.
    bool pen_reset() const;

    // What the terminal answered (replies to queries), taken out.
    std::string take_output();

private:
public:
    static int on_termprop_public(int prop, void* value, void* user);

private:
    std::string utf8_tail_;  // the start of a UTF-8 character whose rest has not come yet
    VTerm* vt_;
    VTermScreen* screen_;
    VTermState* state_;
    int rows_, cols_;
    bool alt_screen_ = false;
    bool cursor_visible_ = true;
};

// A code point as UTF-8.
std::string utf8(char32_t c);

}  // namespace quorv_test
