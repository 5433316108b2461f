// SPDX-License-Identifier: BSD-2-Clause
// Builds the bytes that bring a terminal from the picture it shows to a new frame: the
// emulated screen centred in a black surround, cut to 24 rows, scaled to half-block rows,
// or replaced by a notice when the terminal is too small; then only the cells whose look
// changed are sent, colours set only where they change, with the cheapest cursor moves, and
// rows that moved up, down or sideways moved on the terminal rather than written again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/dac.h"
#include "platform/pc/display.h"

namespace platform {

enum class ColourMode { kTrueColour, k256, k16 };

// Whether the terminal's own 16-colour palette stands for the DAC: cells are drawn in the 16
// indexed colours and a fade sets the palette, as on the VGA, instead of repainting every
// cell.  OSC 4 where the terminal answers it; the Linux console has a sequence of its own.
enum class PaletteControl { kNone, kOsc4, kLinuxConsole };

// A colour as the terminal is told it in the current mode: 0xRRGGBB in 24-bit mode, the
// palette index in the others, or one of the 16 palette entries (kPaletteColour and the SGR
// index) where the palette stands for the DAC.  kNoColour marks "any", the foreground of a
// blank.
using TermColour = std::uint32_t;
constexpr TermColour kNoColour = 0xFFFFFFFFu;
constexpr TermColour kPaletteColour = 0x40000000u;
inline TermColour palette_colour(int sgr_index)
{
    return kPaletteColour | static_cast<TermColour>(sgr_index);
}
inline bool is_palette_colour(TermColour c) { return c != kNoColour && (c & kPaletteColour); }

// The SGR index of a VGA colour: VGA order is BGR, SGR's is RGB, so bits 0 and 2 swap.
inline int vga_to_sgr(int vga) { return (vga & 0x0A) | ((vga & 1) << 2) | ((vga & 4) >> 2); }

// The terminal colour that shows an 8-bit RGB colour in a mode: exact in 24-bit mode, the
// nearest entry of the 6x6x6 cube or the grey ramp in 256, the nearest of the 16 standard
// colours (as an SGR index, red in bit 0) in 16.
TermColour term_colour(ColourMode mode, int r8, int g8, int b8);
TermColour term_colour6(ColourMode mode, const std::uint8_t rgb6[3]);

// Appends the SGR parameters that select colour c as foreground or background; a palette
// entry as 30-37 / 90-97 or 40-47 / 100-107 whatever the mode.
void append_sgr_colour(ColourMode mode, TermColour c, bool background, std::string& out);

// How much of a CP437 glyph's cell is ink, in twelfths: what a cell averages to when two
// screen rows share one terminal row.
int glyph_ink(std::uint8_t ch);

// Where and how a frame of frame_rows rows stands in a cols x rows terminal.
enum class View { kDirect, kScaled, kNotice };
struct Layout {
    View view;
    int left, top;   // terminal cell of the screen's top-left corner
    int shown_rows;  // emulated rows shown (kDirect: all, or 24 of 25; kScaled: all, or 48 of 50)
    int term_rows;   // terminal rows the picture takes
};
Layout choose_layout(int frame_rows, int cols, int rows);

// Appends the cheapest sequence that moves the cursor from (from_x, from_y) to (to_x, to_y),
// zero-based; a negative from_x or from_y means the position is not known.
void append_cursor_move(int from_x, int from_y, int to_x, int to_y, std::string& out);

// What the terminal is to show in one cell.  A blank carries kNoColour as its foreground, so
// a change of ink colour alone never resends it.
struct TermCell {
    char32_t ch = U' ';
    TermColour fg = kNoColour;
    TermColour bg = 0;
    bool operator==(const TermCell&) const = default;
};

class TermRenderer {
public:
    explicit TermRenderer(ColourMode mode = ColourMode::kTrueColour) : mode_(mode) {}

    ColourMode mode() const { return mode_; }
    void set_mode(ColourMode mode);

    // Draws cells in the palette's 16 colours and keeps the terminal's palette equal to the
    // frame's; the scaled view's mixed colours stay in the mode's own colours.
    void set_palette(PaletteControl palette);
    PaletteControl palette() const { return palette_; }

    // Wraps every frame's bytes in a synchronized update (private mode 2026).
    void set_sync(bool on) { sync_ = on; }
    bool sync() const { return sync_; }

    // The terminal's size; the next render repaints everything.
    void set_size(int cols, int rows);
    int cols() const { return term_cols_; }
    int rows() const { return term_rows_; }

    // How many cells of the terminal the renderer keeps track of (twice: what it wants shown
    // and what it knows is shown): the area in the middle where the screen and its surround
    // can be, never more than kMaxAreaCols by kMaxAreaRows, whatever the terminal's size.
    std::size_t kept_cells() const { return target_.size() + shown_.size(); }

    // Forgets what the terminal shows, so the next render repaints everything.
    void invalidate() { valid_ = false; }

    // Appends to out the bytes that make the terminal show frame f; nothing when it already does.
    void render(const Frame& f, std::string& out);

    // Beyond this the terminal is black around the area, as the clear at a repaint left it.
    static constexpr int kMaxAreaCols = 400;
    static constexpr int kMaxAreaRows = 200;

private:
    void move(int from_x, int from_y, int to_x, int to_y, std::string& out) const;
    void compose(const Frame& f);
    void compose_direct(const Frame& f, const Layout& l);
    void compose_scaled(const Frame& f, const Layout& l);
    void compose_notice(int frame_rows);
    void repaint_start(std::string& out);
    void scroll_moved_rows(std::string& out);
    void shift_moved_columns(std::string& out);
    bool row_moved(int target_row, int shown_row) const;
    std::uint64_t row_hash(const std::vector<TermCell>& cells, int y) const;
    void hash_rows();
    void emit_row(int y, std::string& out);
    void emit_cell(const TermCell& c, std::string& out);
    void emit_pen(const TermCell& c, std::string& out);
    void emit_palette(const Frame& f, std::string& out);
    TermColour text_colour(const Frame& f, int vga) const;
    bool bright_background_ok(TermColour c) const;

    ColourMode mode_;
    PaletteControl palette_ = PaletteControl::kNone;
    // The terminal's palette as set (8-bit), by SGR index; unknown after a repaint starts.
    std::uint8_t term_palette_[16][3] = {};
    bool term_palette_known_ = false;
    bool sync_ = false;
    int cols_ = 80;  // the area the renderer draws in: the terminal, or its middle
    int rows_ = 25;
    int term_cols_ = 80;
    int term_rows_ = 25;
    int origin_x_ = 0, origin_y_ = 0;  // the terminal cell of the area's top-left corner
    bool valid_ = false;
    TermColour black_ = 0;
    std::vector<TermCell> target_;
    std::vector<TermCell> shown_;
    std::vector<std::uint64_t> target_hash_, shown_hash_;  // of each row, while a frame is diffed
    std::vector<int> differ_before_;
    // The terminal's own state: cursor position (in the area) and visibility, current colours.
    int cur_x_ = -1, cur_y_ = -1;
    TermColour pen_fg_ = kNoColour, pen_bg_ = kNoColour;
    int cursor_shown_ = -1;  // -1 unknown
    std::string scratch_;
};

// The rows of a final screen that hold something, for the normal screen after the program
// has gone: each in its colours (black background as the terminal's own), trailing blanks
// cut, ending in a reset and a new line, so the shell's prompt follows underneath.
void render_final_rows(const Frame& f, ColourMode mode, std::string& out);

}  // namespace platform
