// SPDX-License-Identifier: BSD-2-Clause
// Test support: the emulated machine started headless with a key script and a display that
// keeps every presented frame in memory, and the reader's globals reset between tests.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/pc/display.h"
#include "platform/pc/machine.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

// A presented frame as the display was given it, with ways to read its cells.
struct CapturedFrame : platform::Frame {
    CapturedFrame(const platform::Frame& f) : platform::Frame(f) {}

    std::uint8_t ch(int row, int col) const { return cells[row * kRowBytes + col * 2]; }
    std::uint8_t attr(int row, int col) const { return cells[row * kRowBytes + col * 2 + 1]; }
    std::string text(int row, int col, int n) const;
};

// A display that records frames and runs virtual time free.
class FrameLog final : public platform::Display {
public:
    void present(const platform::Frame& f) override;
    bool real_time() const override { return false; }
    void wait(std::optional<platform::HostClock::time_point>, bool, platform::Keystrokes&) override {}
    void close(const platform::Frame& f) override;
    void set_place(const platform::Place& p) override { places.push_back(p); }

    std::vector<CapturedFrame> frames;
    std::vector<platform::Place> places;  // as the reader told them, in order
    bool closed = false;
    // Called after each frame is captured: lets a test act between two keys of a script.
    std::function<void(const CapturedFrame&)> on_present;
};

struct MachineOptions {
    std::string keys;  // a key script, as QUORV_KEYS files hold
    std::uint32_t free_memory = platform::kDefaultFreeMemory;
    FrameLog* log = nullptr;
    std::map<std::string, std::string> files;  // names read from other paths, as --data sets
};

// Starts a fresh machine and resets the reader's globals (work buffer, background index, the
// issue shown: the magazine's).
void start_machine(const MachineOptions& options = {});

// Runs fn; returns the exit code if it ended the program, or -1 if it returned.
int run_until_exit(const std::function<void()>& fn);

// The codes key_read would deliver next, as bytes: the scan code it owes, then those of
// every key in the keyboard buffer.
std::string queued_codes();

// Text of a screen row of video memory, columns col to col + n - 1.
std::string screen_text(int row, int col, int n);
std::uint8_t screen_attr(int row, int col);

// A data file of the table's layout in which every row is labelled: bytes 0 and 1 of row r
// (counted over the whole file) hold r little-endian, and the rest of the row is r's low
// byte repeated, so any row shown can be traced to its place in the file.
std::vector<std::uint8_t> labelled_data_file();

// Runs tests in a fresh temporary directory that holds the given file as quorv.dat (or no
// data file when empty), restoring the working directory afterwards.
class DataDir {
public:
    explicit DataDir(const std::vector<std::uint8_t>& data, bool present = true);
    ~DataDir();
    const std::string& path() const { return dir_; }

private:
    TempDir folder_{"quorv-test"};
    std::string dir_ = folder_.path();
    std::string old_cwd_;
};

// The global row number written at the start of a labelled row.
std::uint32_t row_label(const std::uint8_t* row);

}  // namespace testing_support
