// SPDX-License-Identifier: BSD-2-Clause
// What the real-time runs of the reader share, in a pseudo-terminal (quorv-bench-pty) and in
// a window on Xvfb (quorv-bench-window): the figures they print, what the kernel says about
// the process, when the reference script's keys are due, and the figures taken from the
// frames' arrival on the screen: effects against virtual time, CPU while moving and idle.
#pragma once

#include <sys/ioctl.h>
#include <sys/resource.h>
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

// The key script read from path, or nothing, with the reason on standard error after who
// (the measuring program's name).
std::optional<Script> load_script(const char* who, const std::string& path);

// A directory of the run's own under /tmp, its name from prefix; empty when none can be made.
std::string make_temp_dir(const char* prefix);

// The program under test, started.
struct Started {
    pid_t pid = -1;
    int master = -1;         // the pseudo-terminal's other side, when the program runs in one
    Clock::time_point t0{};  // the moment its exec succeeded: the start of every time measured
};

// Starts binary with argv in a child, with the descriptors it inherits (a program in a
// pseudo-terminal starts with tests/support/pty_start.h).  In the child, prepare sets up what
// the program finds (its directory, environment, descriptors) before the exec.  pid -1, with
// the reason on standard error after who, when it cannot run.
Started start_program(const char* who, const std::string& binary, char* const argv[],
                      const std::function<void()>& prepare);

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

// ---- The run's loop ---------------------------------------------------------------------

// What both real-time runs do each time round their loop, around their own way of typing a
// key and of watching the screen: the keys sent when due, the process sampled every
// kSampleEvery, and a deadline a minute after the last key's time.
class RealTimeDriver {
public:
    RealTimeDriver(const Script& script, bool quick, pid_t pid, Clock::time_point t0);

    Nanos now() const { return since(t0_, Clock::now()); }

    // Past the deadline: the program is killed, and the run noted as stopped.
    bool overdue(Nanos now);

    // Sends the keys due by now, each through send; one that send could not send (false)
    // and those after it wait for the next round.
    void send_due_keys(Nanos now, const std::function<bool(const platform::ScriptKey&)>& send);

    // Samples the process when a sample is due.
    void sample_if_due(Nanos now);

    // The screen changed at t: the key schedule follows it, and the process is sampled.
    void screen_changed(Nanos t);

    // When the loop has something to do next: a sample, or (keys_ready: the keys can go) a key.
    Nanos next_wake(bool keys_ready) const;
    // Milliseconds from now until wake, rounded up.
    int ms_until(Nanos wake) const;

    std::size_t keys_sent() const { return next_key_; }
    bool timed_out() const { return timed_out_; }
    std::vector<Nanos>& key_sent() { return key_sent_; }
    std::vector<Sample>& samples() { return samples_; }

private:
    Nanos key_due() const { return schedule_.due(next_key_, last_output_, last_key_); }

    const Script& script_;
    KeySchedule schedule_;
    pid_t pid_;
    Clock::time_point t0_;
    Nanos deadline_;
    std::vector<Nanos> key_sent_;  // when each key went, -1 if never
    std::vector<Sample> samples_;
    std::size_t next_key_ = 0;
    Nanos last_output_ = 0, last_key_ = 0, next_sample_ = 0;
    bool timed_out_ = false;
};

// The figures of how the run ended: its exit code (returned), wall time, keys sent, the bytes
// it wrote when known, its CPU time, its peak memory (peak_kb).
int print_end_figures(const RealTimeDriver& driver, int status, const rusage& ru, Nanos end,
                      std::optional<std::size_t> bytes_written, long peak_kb);

// The highest VmHWM the samples saw.
long peak_hwm_kb(const std::vector<Sample>& samples);

// The frames the program recorded in rec, read, with their count as a figure and a note when
// they cannot be read; the run's directory tmp is removed.
std::vector<platform::Frame> read_run_recording(const std::string& tmp, const std::string& rec);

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
