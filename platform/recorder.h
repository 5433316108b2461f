// Records every presented frame to a directory: frames.tsv and one raw screen per frame.
#pragma once

#include <cstdio>
#include <string>

#include "platform/display.h"

namespace platform {

// The columns of frames.tsv, in order.  Recordings made before the last four columns
// existed have only the first eight; read_recording takes both.
constexpr const char* kRecordingColumns[] = {
    "index", "time_us", "rows", "cursor_row", "cursor_col", "cursor_visible", "palette", "file",
    "cursor_start", "cursor_end", "char_height", "blink_shown",
};
constexpr int kRecordingColumnCount = sizeof kRecordingColumns / sizeof kRecordingColumns[0];
constexpr int kRecordingFirstColumns = 8;

class Recorder {
public:
    // Creates the directory if needed; returns false with a reason when it cannot be written.
    bool open(const std::string& dir, std::string& error);
    void record(const Frame& frame);
    void close();
    ~Recorder();

private:
    std::string dir_;
    std::FILE* index_ = nullptr;
};

}  // namespace platform
