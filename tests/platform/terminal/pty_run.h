// SPDX-License-Identifier: BSD-2-Clause
// Runs the built reader in a pseudo-terminal, as a job of a small job-control shell, with
// libvterm on the terminal's side: keys go in as a terminal would send them, the screen is
// read back as cells, and the frames the reader recorded tell what it should show.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <termios.h>
#include <vector>

#include "screen_check.h"
#include "tests/support/temp_dir.h"
#include "vterm_screen.h"

namespace quorv_test {

struct RunOptions {
    int rows = 25, cols = 80;
    std::string term = "xterm-256color";
    std::string colorterm = "truecolor";
    bool answer_sync = false;           // the terminal says it can switch synchronized output
    bool answer_direct_colour = false;  // libvterm's read-back of a 24-bit colour (DECRQSS) goes back
    bool answer_palette = false;        // the terminal answers OSC 4 queries, so it takes the palette
    bool linux_console = false;         // it is a Linux console: its palette sequence, its device attributes
    int status_delay_ms = 0;           // after the first, status reports are answered this late (a slow link)
    int said_rows = 0, said_cols = 0;  // the size the terminal claims, if not its own
    std::string cwd;                   // where the reader runs; the build directory, with its data file
    std::string program = "quorv";     // the program run, by its path in the build directory
    std::vector<std::string> args;     // its arguments
    std::vector<std::string> env;      // NAME=value, over the test's own environment
};

// How the program ended, or that it stopped.
struct JobStatus {
    bool running = true;
    bool stopped = false;
    bool exited = false;
    int code = -1;   // exit code when exited
    int signal = 0;  // signal that ended or stopped it
};

// What the terminal showed at a moment, and the last frame recorded by then.
struct Snapshot {
    CellGrid grid;
    int frame = -1;
};

std::string build_dir();

class PtyRun {
public:
    explicit PtyRun(const RunOptions& options = {});
    ~PtyRun();
    PtyRun(const PtyRun&) = delete;
    PtyRun& operator=(const PtyRun&) = delete;

    void send(std::string_view bytes);
    // Reads what the program writes for up to ms; true if anything came.
    bool pump(int ms);
    // Reads until the program has written nothing for quiet_ms; false if it never went quiet.
    bool settle(int quiet_ms = 250, int max_ms = 10000);
    // The screen once it has settled, with the frame it should show.
    Snapshot snapshot();
    void resize(int rows, int cols);
    void signal(int sig);
    void hang_up();

    // Waits until the job stops, continues, or ends; false on timeout.
    bool wait_stopped(int max_ms = 5000);
    bool wait_continued(int max_ms = 5000);
    bool wait_exit(int max_ms = 10000);
    // Waits for the end as a terminal that has stopped reading: nothing the program writes
    // is taken meanwhile.
    bool wait_exit_unread(int max_ms);
    const JobStatus& status() const { return status_; }

    // Bytes the program wrote that the terminal has not read yet.
    int unread_bytes() const;

    VtScreen& screen() { return *vt_; }
    const std::string& output() const { return output_; }
    std::string error_output() const;
    const termios& initial_settings() const { return initial_; }
    termios current_settings() const;
    // What the program left unread on the terminal for the shell to read after it.
    std::string leftover_input();
    void set_settings(const termios& t);

    // Recorded frames: the last one written so far, and one of them in full (asked for once
    // the program has ended, when its recording is whole).
    int latest_frame() const;
    FrameData frame(int index) const;
    int frame_count() const;

private:
    void read_status(int timeout_ms);
    RunOptions options_;
    int master_ = -1, slave_ = -1;
    int status_pipe_ = -1;
    int shell_pid_ = -1, job_pid_ = -1;
    bool continued_ = false;
    JobStatus status_;
    std::unique_ptr<VtScreen> vt_;
    std::string output_;
    testing_support::TempDir folder_{"quorv-term"};  // the recording and standard error
    std::string dir_ = folder_.path();
    termios initial_{};
    std::string answered_;  // queries already answered for the fake sync support
    int status_answers_ = 0;
    std::vector<std::chrono::steady_clock::time_point> status_due_;  // held-back status reports
    mutable std::vector<platform::Frame> frames_;  // the recording, read when first asked for
};

// Runs the reader headless with a key script; returns the folder of its recording, removed
// when the result goes.
testing_support::TempDir run_headless(const std::string& script, int& exit_code);
FrameData load_frame(const std::string& dir, int index);
int count_frames(const std::string& dir);

}  // namespace quorv_test
