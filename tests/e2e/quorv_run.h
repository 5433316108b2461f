// Runs the built reader as a user would start it, headless, in a fresh directory with a key
// script, and reads back what it recorded: the frames, the exit code and what it said on
// standard error.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct RecordedFrame {
    long index = 0;
    long long time_us = 0;
    int rows = 0;
    int cursor_row = 0, cursor_col = 0;
    bool cursor_visible = false;
    std::string palette;  // 96 hex digits: colours 0-15, R G B each
    std::string file;
    std::vector<std::uint8_t> cells;

    std::uint8_t ch(int row, int col) const { return cells[static_cast<std::size_t>(row) * 160 + col * 2]; }
    std::uint8_t attr(int row, int col) const { return cells[static_cast<std::size_t>(row) * 160 + col * 2 + 1]; }
    std::string text(int row, int col, int n) const;
};

enum class DataFile { Complete, Missing, Truncated };

struct RunOptions {
    std::string keys;                       // written to a file and passed as QUORV_KEYS
    DataFile data = DataFile::Complete;     // a copy of the stand-in data file in the working directory
    std::size_t truncated_size = 0;         // for DataFile::Truncated
    // Environment changes over the prepared one; an empty optional removes the variable.
    std::map<std::string, std::optional<std::string>> env;
};

struct RunResult {
    int exit_code = -1;
    std::string stderr_text;
    std::string frames_tsv;                 // empty when none was written
    std::vector<RecordedFrame> frames;      // parsed from frames.tsv with their .bin files
    std::map<std::string, std::string> recording;  // every file of the recording: name -> bytes
    std::vector<std::string> format_errors; // what is wrong with the recording's format
};

// Runs $QUORV_BUILD_DIR/quorv and waits for it (at most two minutes of real time).
RunResult run_quorv(const RunOptions& options);

}  // namespace e2e
