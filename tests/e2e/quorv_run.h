// SPDX-License-Identifier: BSD-2-Clause
// Runs the built reader as a user would start it, headless, in a fresh directory with a key
// script, and reads back what it recorded: the frames, the exit code and what it said on
// standard error.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/pc/display.h"
#include "tests/support/test_machine.h"

namespace e2e {

// A recorded frame, as read_recording gives it back, with the test machine's ways to read
// its cells.
using RecordedFrame = testing_support::CapturedFrame;

// A frame's palette as 96 hex digits: colours 0-15, R G B each.
std::string palette_hex(const platform::Frame& f);

// The stand-in data file whole, none, cut short, or in its place a FIFO or a directory.
enum class DataFile { Complete, Missing, Truncated, Fifo, Directory };

struct RunOptions {
    std::string keys;                     // written to a file and passed as QUORV_KEYS
    DataFile data = DataFile::Complete;   // a copy of the stand-in data file in the working directory
    std::size_t truncated_size = 0;       // for DataFile::Truncated
    std::string data_name = "quorv.dat";  // the name the data file is given in the working directory
    std::string binary;                   // the program; empty: the build's quorv
    std::vector<std::string> args;        // the command line after the program's name
    // Environment changes over the prepared one; an empty optional removes the variable.
    std::map<std::string, std::optional<std::string>> env;
    std::string record_dir;          // where the frames are recorded; empty: a fresh one
    long long file_size_limit = -1;  // the largest file it may write (RLIMIT_FSIZE), if set
    int signal_after_ms = -1;        // SIGTERM after this long, if set
};

struct RunResult {
    int exit_code = -1;  // 128 + the signal if one ended it
    std::string stderr_text;
    std::string stdout_text;
    std::string frames_tsv;                        // empty when none was written
    std::vector<RecordedFrame> frames;             // read from frames.tsv and the .bin files
    std::map<std::string, std::string> recording;  // every file of the recording: name -> bytes
    std::vector<std::string> format_errors;        // what is wrong with the recording's format
};

// Runs $QUORV_BUILD_DIR/quorv (or options.binary) and waits for it (at most two minutes of real time).
RunResult run_quorv(const RunOptions& options);

}  // namespace e2e
