// SPDX-License-Identifier: BSD-2-Clause
// Reading a recording back: the frames that Recorder wrote, as Frame values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/display.h"

namespace platform {

// A recording opened to be read one frame at a time, so that a long one is never held whole:
// open() reads frames.tsv and checks every line of it and the size of every screen file;
// read() reads one frame's screen when it is wanted.  Errors are one line naming the file.
//
// Every file is opened as itself: a frames.tsv or a screen file that is a symbolic link is
// refused (a recording may come from elsewhere, and a link could point at any file).  Times
// come back to the microsecond, as recorded.  A recording of the older eight columns has no
// cursor shape, character height or blink phase: they come back as after a mode set (lines
// 6-7; 16, or 8 in 50 rows) and the blink phase from the frame's vertical sync; one of
// twelve columns has no place: Place{} ("none"); one of thirteen has mode 3's blink, 9 dots
// and the ROM font.  A font file is refused as a link is, and unless it holds 256 or 512
// glyphs of its frames' character height.
class RecordingReader {
public:
    bool open(const std::string& dir, std::string& error);
    std::size_t size() const { return lines_.size(); }
    Nanos time(std::size_t i) const { return lines_[i].time; }
    const Place& place(std::size_t i) const { return lines_[i].place; }
    std::vector<Nanos> times() const;
    // Frame i whole, its screen file read now.  False with the reason when that file is no
    // longer what open() found.
    bool read(std::size_t i, Frame& frame, std::string& error) const;

private:
    // A line of frames.tsv: a Frame without its cells.
    struct Line {
        std::uint64_t index;
        Nanos time;
        std::uint8_t palette[16][3];
        std::uint8_t rows, cursor_row, cursor_col, cursor_start, cursor_end, char_height;
        bool cursor_visible, blink_shown;
        Place place;
        bool blink;
        std::uint8_t dot_width;
        SharedTextFont font;
    };
    std::string screen_path(std::size_t i) const;
    std::string font_of(std::string_view name, int char_height, SharedTextFont& font);

    std::string dir_;
    std::vector<Line> lines_;
    std::map<std::string, std::shared_ptr<TextFont>> fonts_;  // by path: each read once
};

// Reads a whole recording into frames; false with a one-line reason (naming the file) when
// the directory cannot be read or a line or file is malformed.  For recordings small enough
// to hold (the tests'); RecordingReader reads any.
bool read_recording(const std::string& dir, std::vector<Frame>& frames, std::string& error);

}  // namespace platform
