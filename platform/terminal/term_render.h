// SPDX-License-Identifier: BSD-2-Clause
// Builds the bytes that bring a terminal from the picture it shows to a new frame's picture
// (composed as term_compose.h says): only the cells whose look changed are sent, colours set
// only where they change, with the cheapest cursor moves, and rows that moved up, down or
// sideways moved on the terminal rather than written again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/display.h"
#include "platform/terminal/term_colour.h"
#include "platform/terminal/term_compose.h"

namespace platform {

// Appends the cheapest sequence that moves the cursor from (from_x, from_y) to (to_x, to_y),
// zero-based; a negative from_x or from_y means the position is not known.
void append_cursor_move(int from_x, int from_y, int to_x, int to_y, std::string& out);

class TermRenderer {
public:
    explicit TermRenderer(ColourMode mode = ColourMode::kTrueColour) : use_{mode, PaletteControl::kNone} {}

    ColourMode mode() const { return use_.mode; }
    void set_mode(ColourMode mode);

    // Draws cells in the palette's 16 colours and keeps the terminal's palette equal to the
    // frame's; the scaled view's mixed colours stay in the mode's own colours.
    void set_palette(PaletteControl palette);
    PaletteControl palette() const { return use_.palette; }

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
    void repaint_start(std::string& out);
    void scroll_moved_rows(std::string& out);
    void shift_moved_columns(std::string& out);
    bool row_moved(int target_row, int shown_row) const;
    std::uint64_t row_hash(const std::vector<TermCell>& cells, int y) const;
    void hash_rows();
    bool blank_from(int x, int y, TermColour& bg) const;
    bool erases_to_edge(TermColour bg) const;
    int blank_rows_below(TermColour& bg) const;
    void erase_rows_below(int top, TermColour bg, std::string& out);
    bool erase_row_end(int x, int y, std::string& out);
    void emit_row(int y, std::string& out);
    void emit_cell(const TermCell& c, std::string& out);
    void emit_pen(const TermCell& c, std::string& out);
    void emit_palette(const Frame& f, std::string& out);
    void emit_cursor(const Frame& f, std::string& out);

    ColourUse use_;
    // The terminal's palette as set (8-bit), by SGR index; unknown after a repaint starts.
    std::uint8_t term_palette_[16][3] = {};
    bool term_palette_known_ = false;
    bool sync_ = false;
    int cols_ = kTextColumns;  // the area the renderer draws in: the terminal, or its middle
    int rows_ = kTextRows;
    int term_cols_ = kTextColumns;
    int term_rows_ = kTextRows;
    int origin_x_ = 0, origin_y_ = 0;  // the terminal cell of the area's top-left corner
    bool valid_ = false;
    TermColour black_ = 0;
    std::vector<TermCell> target_;
    std::vector<TermCell> shown_;
    std::vector<std::uint64_t> target_hash_, shown_hash_;  // of each row, while a frame is diffed
    std::vector<int> differ_before_;
    // The terminal's own state: cursor position (in the area) and visibility, current colours.
    int cur_x_ = -1, cur_y_ = -1;
    TermPen pen_;
    int cursor_shown_ = -1;  // -1 unknown
    std::string scratch_;
};

// The rows of a final screen that hold something, for the normal screen after the program
// has gone: each in its colours (black background as the terminal's own), trailing blanks
// cut, ending in a reset and a new line, so the shell's prompt follows underneath.
void render_final_rows(const Frame& f, ColourMode mode, std::string& out);

}  // namespace platform
