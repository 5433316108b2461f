// Builds the bytes that bring a terminal from the screen it shows to a new frame: only
// changed cells, colours set only where they change, the cheapest cursor moves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"

namespace platform {

enum class ColourMode { kTrueColour, k256, k16 };

// The terminal colour that shows a 6-bit VGA colour in each mode, as an SGR parameter
// string for foreground (38/3x/9x) or background (48/4x/10x).
std::string sgr_colour(ColourMode mode, const std::uint8_t rgb6[3], bool background);

// 6-bit DAC component to 8-bit, as the DAC's output spans the range.
inline std::uint8_t dac_to_8bit(std::uint8_t v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }

class TermRenderer {
public:
    explicit TermRenderer(ColourMode mode = ColourMode::kTrueColour) : mode_(mode) {}

    ColourMode mode() const { return mode_; }
    void set_mode(ColourMode mode);

    // The terminal's size; the next render repaints everything.
    void set_size(int cols, int rows);
    int cols() const { return cols_; }
    int rows() const { return rows_; }

    // Forgets what the terminal shows, so the next render repaints everything.
    void invalidate() { valid_ = false; }

    // Appends to out the bytes that make the terminal show frame f.
    void render(const Frame& f, std::string& out);

private:
    struct Shown {
        std::uint8_t ch;
        std::uint8_t fg[3];
        std::uint8_t bg[3];
        bool operator==(const Shown&) const = default;
    };

    void full_clear(std::string& out);
    void move_to(int x, int y, std::string& out);
    void render_notice(const Frame& f, std::string& out);

    ColourMode mode_;
    int cols_ = 80;
    int rows_ = 25;
    bool valid_ = false;
    bool notice_ = false;
    int frame_rows_ = 0;
    std::vector<Shown> shown_;
    std::vector<bool> known_;
    // What the terminal's own state is: cursor position and current colours.
    int cur_x_ = -1, cur_y_ = -1;
    std::string cur_fg_, cur_bg_;
    bool cursor_shown_ = false;
    int cursor_x_ = -1, cursor_y_ = -1;
};

}  // namespace platform
