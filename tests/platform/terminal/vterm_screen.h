// SPDX-License-Identifier: BSD-2-Clause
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

    // The 16-colour palette, which libvterm does not keep: the test terminal follows OSC 4
    // (set, and with answer_palette the query), OSC 104, and with linux_console the Linux
    // console's own ESC ] P and ESC ] R, reading them from the stream itself.  It starts as
    // a palette of the user's own, unlike any program's, so that giving it back shows.
    void answer_palette(bool on) { answer_palette_ = on; }
    void linux_console(bool on) { linux_console_ = on; }
    const std::uint8_t* palette(int sgr_index) const { return palette_[sgr_index]; }
    bool palette_as_found() const;
    int palette_sets() const { return palette_sets_; }
    static const std::uint8_t kUserPalette[16][3];

    static int on_termprop_public(int prop, void* value, void* user);
    static int on_osc_public(const char* command, std::size_t len, void* user);

private:
    std::string strip_linux_palette(std::string_view bytes);
    std::string linux_tail_;
    std::string answers_;  // answers of the test terminal's own, in order with libvterm's
    bool answer_palette_ = false;
    bool linux_console_ = false;
    std::uint8_t palette_[16][3];
    int palette_sets_ = 0;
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
