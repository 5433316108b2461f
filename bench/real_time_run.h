// SPDX-License-Identifier: BSD-2-Clause
// What the real-time runs of the reader share, in a pseudo-terminal (quorv-bench-pty) and in
// a window on Xvfb (quorv-bench-window): the figures they print, what the kernel says about
// the process, when the reference script's keys are due, and the figures taken from the
// frames' arrival on the screen: effects against virtual time, CPU while moving and idle.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench/reference_run.h"
#include "platform/pc/display.h"

namespace bench {

using Clock = std::chrono::steady_clock;
using platform::Nanos;

Nanos since(Clock::time_point t0, Clock::time_point t);
double ms(Nanos ns);

// One figure a line: name, a tab, the value; "note" lines say what was left out.
void figure(const char* name, const std::string& value);
void figure(const char* name, double value, int decimals = 3);
void note(const std::string& text);

// ---- Starting the program under test ---------------------------------------------------

// The child's last step: runs the program (searched on PATH when search_path), and when
// the exec fails sends errno down report_fd and exits 127.  The pipe is made with O_CLOEXEC,
// so a successful exec closes it.
[[noreturn]] void exec_or_report(const char* path, char* const argv[], int report_fd,
                                 bool search_path = false);

// The parent's side: closes the write end, waits until the child has exec'd (the pipe
// closes) or failed, closes the read end, and returns 0 or the child's errno.
int exec_errno(int exec_pipe[2]);

// ---- What the kernel says about a process ----------------------------------------------

// The whole of a small file such as /proc/PID/status; empty when it cannot be read.
std::string read_proc_file(const std::string& path);
// The number after `name` in such a file ("VmHWM:", "Pss:"), 0 when the name is not there.
long proc_field(const std::string& text, const char* name);

struct Sample {
    Nanos t = 0;        // since exec
    Nanos on_cpu = 0;   // /proc/PID/schedstat, first field
    long ticks = 0;     // user + sys from /proc/PID/stat, in clock ticks
    long switches = 0;  // voluntary + involuntary context switches
    long hwm_kb = 0;    // VmHWM
    bool ok = false;
};

Sample sample(pid_t pid, Nanos t);

// The last good sample at or before t, and the first at or after it.
const Sample* sample_before(const std::vector<Sample>& v, Nanos t);
const Sample* sample_after(const std::vector<Sample>& v, Nanos t);

constexpr Nanos kSampleEvery = 20'000'000;

// ---- When the keys are sent -------------------------------------------------------------

// Keys go at their script times; with --quick each key goes as soon as the screen has been
// still for 150 ms (or 1.5 s after the key before, which cuts the roll-ins short), and the
// idle wait is 1 s: a brief run that proves every measurement works.
struct KeySchedule {
    const Script& script;
    bool quick = false;
    int idle_key = -2;  // the key whose burst the idle window follows

    // When key `next` is due, given when the screen last changed and the last key went.
    Nanos due(std::size_t next, Nanos last_output, Nanos last_key) const;
};

// ---- Figures from the frames' arrival ----------------------------------------------------

struct RealTimeRun {
    std::vector<platform::Frame> frames;  // as the reader recorded them
    std::vector<std::optional<Nanos>>
        arrival;                  // when each reached the screen; empty if it showed nothing new
    std::vector<Nanos> key_sent;  // when each key went, -1 if never
    std::vector<Sample> samples;
    bool quick = false;
};

// The bytes the program wrote to the screen between two moments, for the idle figures; a
// display that writes no bytes gives nothing.
using BytesBetween = std::function<std::optional<std::size_t>(Nanos from, Nanos to)>;

// Prints the frame counts, each effect's timing and CPU share, and the idle window's CPU.
void print_run_figures(const Script& script, const RealTimeRun& run, const BytesBetween& bytes_between);

}  // namespace bench
