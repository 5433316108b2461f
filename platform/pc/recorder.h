// SPDX-License-Identifier: BSD-2-Clause
// Records every presented frame to a directory: frames.tsv and one raw screen per frame.
#pragma once

#include <string>

#include "platform/pc/display.h"

namespace platform {

// The columns of frames.tsv, in order.  Recordings made before the last columns existed
// have only the first eight, the first twelve (no place) or the first thirteen (no blink
// setting, dot width or font); read_recording takes all four.
constexpr const char* kRecordingColumns[] = {
    "index",   "time_us", "rows",         "cursor_row", "cursor_col",  "cursor_visible",
    "palette", "file",    "cursor_start", "cursor_end", "char_height", "blink_shown",
    "place",   "blink",   "dot_width",    "font",
};
constexpr int kRecordingColumnCount = sizeof kRecordingColumns / sizeof kRecordingColumns[0];
constexpr int kRecordingFirstColumns = 8;
constexpr int kRecordingPlacelessColumns = 12;
constexpr int kRecordingFontlessColumns = 13;

class Recorder {
public:
    // Creates the directory if needed; returns false with a reason when it cannot be written.
    bool open(const std::string& dir, std::string& error);
    // Records a frame whole, or not at all: false, with error() saying why, when it could
    // not be written (no space, a quota, an I/O error); frames.tsv then ends with the frame
    // before.
    bool record(const Frame& frame);
    const std::string& error() const { return error_; }
    void close();
    ~Recorder();

private:
    bool fail(const std::string& what);

    std::string dir_;
    SharedTextFont font_;          // the font of the frame recorded last
    std::string font_file_ = "-";  // its file, "-" for the ROM's
    int index_ = -1;               // frames.tsv
    long long index_size_ = 0;     // its length up to the end of its last whole line
    std::string error_;
};

}  // namespace platform
