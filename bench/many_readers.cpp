// SPDX-License-Identifier: BSD-2-Clause
// Many readers at once, each in its own pseudo-terminal, as a magazine served over SSH to a
// crowd would run them: every reader starts at the same moment and goes the same short road
// (the title, the menu fading in, an art piece rolling in, back to the menu), then sits
// still at the menu, then leaves.
// The terminals' side answers as a terminal does (bench/terminal_answers.h) and reads as
// fast as the readers write.
//
//   quorv-bench-many --binary PATH --dir DIR --readers N --mode 24bit|256|16|palette [--quick]
//
// Figures, one a line (name, a tab, the value): CPU per reader while moving (from the start
// to the menu's return) and while idle (a window at the menu), in cores, from
// /proc/PID/schedstat; PSS per reader (/proc/PID/smaps_rollup, taken while idle: shared
// pages count a share each); bytes written per reader over the whole road.  --quick sits
// still for 1 s instead of 3.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/real_time_run.h"
#include "bench/terminal_answers.h"
#include "tests/support/pty_start.h"

namespace {

using Clock = std::chrono::steady_clock;
using Nanos = std::int64_t;

Nanos since(Clock::time_point t0)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count();
}

struct ModeEnv {
    const char* name;
    const char* term;
    const char* colorterm;  // null: unset
    bool palette;           // the terminal answers for its palette
};
// clang-format off
static const ModeEnv kModes[] = {
    // name       TERM              COLORTERM    palette
    { "24bit",    "xterm-256color", "truecolor", false },
    { "256",      "xterm-256color", nullptr,     false },
    { "16",       "xterm-16color",  nullptr,     false },
    { "palette",  "xterm-256color", "truecolor", true },
};
// clang-format on

// The road, in milliseconds from the start: keys as xterm sends them.
struct RoadKey {
    int at_ms;
    const char* bytes;
};
// clang-format off
static const RoadKey kRoad[] = {
    // at     key
    { 1200,   "\r" },       // the title fades out, the menu fades in
    { 2400,   "\x1b[C" },   // TOP 20 ANSIS
    { 2800,   "\x1b[B" },   // its second item: article 15, 61 rows
    { 3200,   "\r" },       // rolls in, 1.75 s
    { 5300,   "\x1b" },     // back to the menu
};
// clang-format on
constexpr int kMovingEndMs = 5500;  // the menu is back
constexpr int kIdleFromMs = 6000;   // sitting at the menu, where nothing blinks
constexpr int kIdleMs = 3000, kIdleQuickMs = 1000;
constexpr int kLeaveAfterIdleMs = 200;  // then Esc to the farewell

struct Reader {
    pid_t pid = -1;
    int master = -1;
    std::size_t bytes = 0;
    bench::TerminalAnswers answers;
    bool done = false;
    int status = 0;
};

Nanos cpu_ns(pid_t pid)
{
    return std::strtoll(bench::read_proc_file("/proc/" + std::to_string(pid) + "/schedstat").c_str(), nullptr,
                        10);
}

struct Options {
    std::string binary, dir;
    int n = 1;
    bool quick = false;
    const ModeEnv* mode = nullptr;
};

int usage()
{
    std::fprintf(
        stderr,
        "usage: quorv-bench-many --binary PATH --dir DIR --readers N --mode 24bit|256|16|palette [--quick]\n");
    return 2;
}

bool parse_options(int argc, char** argv, Options& o)
{
    std::string mode_name = "palette";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--quick") {
            o.quick = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        std::string v = argv[++i];
        if (a == "--binary")
            o.binary = std::filesystem::absolute(v).string();
        else if (a == "--dir")
            o.dir = v;
        else if (a == "--readers")
            o.n = std::max(1, std::atoi(v.c_str()));
        else if (a == "--mode")
            mode_name = v;
        else
            return false;
    }
    for (const ModeEnv& m : kModes)
        if (mode_name == m.name) o.mode = &m;
    return !o.binary.empty() && !o.dir.empty() && o.mode;
}

// The readers, each in its pseudo-terminal, and their terminals' side.
class Readers {
public:
    explicit Readers(int n) : readers_(static_cast<std::size_t>(n)) {}

    // Starts every reader, answering the first ones' start-up queries meanwhile; false when a
    // pseudo-terminal cannot be had.
    bool start(const Options& o)
    {
        for (Reader& r : readers_) {
            r.answers.palette = o.mode->palette;
            testing_support::Pty pty;
            if (!testing_support::open_pty(pty, 25, 80)) {
                std::perror("openpty");
                return false;
            }
            testing_support::PtyStarted started = testing_support::start_on_pty(reader_launch(o), pty);
            ::close(pty.slave);
            if (started.error) {
                std::fprintf(stderr, "quorv-bench-many: cannot run %s: %s\n", o.binary.c_str(),
                             std::strerror(started.error));
                ::close(pty.master);
                return false;
            }
            r.pid = started.pid;
            r.master = pty.master;
            ::fcntl(r.master, F_SETFL, ::fcntl(r.master, F_GETFL) | O_NONBLOCK);
            ++alive_;
            service(0);
        }
        return true;
    }

    // Reads what the readers wrote and answers it, as their terminals; waits up to timeout_ms
    // for something to read.
    void service(int timeout_ms)
    {
        fds_.clear();
        for (const Reader& r : readers_)
            if (r.pid > 0 && !r.done) fds_.push_back({r.master, POLLIN, 0});
        ::poll(fds_.data(), fds_.size(), timeout_ms);
        for (Reader& r : readers_)
            if (r.pid > 0 && !r.done) read_from(r);
    }

    void send_all(const char* bytes)
    {
        for (Reader& r : readers_)
            if (!r.done && ::write(r.master, bytes, std::strlen(bytes)) < 0) {}
    }

    int alive() const { return alive_; }

    Nanos total_cpu() const
    {
        Nanos t = 0;
        for (const Reader& r : readers_) t += cpu_ns(r.pid);
        return t;
    }

    // The readers' PSS and RSS added up, in KB.
    void memory(long& pss_kb, long& rss_kb) const
    {
        for (const Reader& r : readers_) {
            std::string rollup = bench::read_proc_file("/proc/" + std::to_string(r.pid) + "/smaps_rollup");
            pss_kb += bench::proc_field(rollup, "Pss:");
            rss_kb += bench::proc_field(rollup, "Rss:");
        }
    }

    // Ends those still running; how many ended cleanly (status 0).
    int finish()
    {
        int clean = 0;
        for (Reader& r : readers_) {
            if (!r.done) {
                ::kill(r.pid, SIGKILL);
                ::waitpid(r.pid, &r.status, 0);
                ::close(r.master);
            }
            clean += WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0;
        }
        return clean;
    }

    std::size_t bytes() const
    {
        std::size_t b = 0;
        for (const Reader& r : readers_) b += r.bytes;
        return b;
    }

private:
    // A reader as a user starts it in a terminal of the mode's kind, in the data file's folder.
    static testing_support::Launch reader_launch(const Options& o)
    {
        testing_support::Launch l;
        l.program = o.binary;
        l.dir = o.dir;
        l.env = {{"TERM", o.mode->term},          {"COLORTERM", std::nullopt},
                 {"QUORV_DISPLAY", std::nullopt}, {"QUORV_KEYS", std::nullopt},
                 {"QUORV_RECORD", std::nullopt},  {"TMUX", std::nullopt}};
        if (o.mode->colorterm) l.env["COLORTERM"] = o.mode->colorterm;
        return l;
    }

    void read_from(Reader& r)
    {
        for (;;) {
            ssize_t got = ::read(r.master, buf_, sizeof buf_);
            if (got > 0) {
                r.bytes += static_cast<std::size_t>(got);
                std::string owed = r.answers.answer(std::string_view(buf_, static_cast<std::size_t>(got)));
                if (!owed.empty() && ::write(r.master, owed.data(), owed.size()) < 0) {}
                continue;
            }
            if (got < 0 && errno == EAGAIN) break;
            // EIO: the reader has gone.
            ::waitpid(r.pid, &r.status, 0);
            ::close(r.master);
            r.done = true;
            --alive_;
            break;
        }
    }

    std::vector<Reader> readers_;
    std::vector<pollfd> fds_;
    int alive_ = 0;
    char buf_[65536];
};

// What the road measures: CPU at the menu's return and over the still window, memory while
// still.
struct Measures {
    Nanos cpu_moving = -1, cpu_idle_from = -1, cpu_idle_to = -1;
    Nanos moving_wall = 0, idle_wall_from = 0, idle_wall_to = 0;
    long pss_kb = 0, rss_kb = 0;
    bool pss_taken = false;
};

// The readers go the road together: its keys at their times, the measures taken on the way,
// until every reader has left (or half a minute after the last key).
void go_the_road(Readers& readers, const Options& o, Clock::time_point t0, Measures& m)
{
    const int idle_ms = o.quick ? kIdleQuickMs : kIdleMs;
    const int leave_ms = kIdleFromMs + idle_ms + kLeaveAfterIdleMs;
    const RoadKey leave[] = {{leave_ms, "\x1b"}};
    std::size_t next_key = 0, next_leave = 0;
    const Nanos deadline = static_cast<Nanos>(leave_ms + 30'000) * 1'000'000;
    while (readers.alive() > 0 && since(t0) < deadline) {
        Nanos now = since(t0);
        int now_ms = static_cast<int>(now / 1'000'000);
        while (next_key < std::size(kRoad) && kRoad[next_key].at_ms <= now_ms)
            readers.send_all(kRoad[next_key++].bytes);
        while (next_leave < std::size(leave) && leave[next_leave].at_ms <= now_ms)
            readers.send_all(leave[next_leave++].bytes);
        if (m.cpu_moving < 0 && now_ms >= kMovingEndMs) {
            m.cpu_moving = readers.total_cpu();
            m.moving_wall = now;
        }
        if (m.cpu_idle_from < 0 && now_ms >= kIdleFromMs) {
            m.cpu_idle_from = readers.total_cpu();
            m.idle_wall_from = now;
        }
        if (!m.pss_taken && now_ms >= kIdleFromMs + idle_ms / 2) {
            readers.memory(m.pss_kb, m.rss_kb);
            m.pss_taken = true;
        }
        if (m.cpu_idle_to < 0 && now_ms >= kIdleFromMs + idle_ms) {
            m.cpu_idle_to = readers.total_cpu();
            m.idle_wall_to = now;
        }
        readers.service(10);
    }
}

void print_figures(const Options& o, const Measures& m, int clean, Nanos started, Nanos run,
                   std::size_t bytes)
{
    double per = 1.0 / o.n;
    std::printf("readers\t%d\n", o.n);
    std::printf("mode\t%s\n", o.mode->name);
    std::printf("ended_cleanly\t%d\n", clean);
    std::printf("start_ms\t%.1f\n", static_cast<double>(started) / 1e6);
    std::printf("run_s\t%.2f\n", static_cast<double>(run) / 1e9);
    if (m.cpu_moving >= 0 && m.moving_wall > 0)
        std::printf("cpu_moving_cores_per_reader\t%.5f\n",
                    static_cast<double>(m.cpu_moving) / static_cast<double>(m.moving_wall) * per);
    if (m.cpu_idle_to >= 0 && m.idle_wall_to > m.idle_wall_from)
        std::printf("cpu_idle_cores_per_reader\t%.6f\n",
                    static_cast<double>(m.cpu_idle_to - m.cpu_idle_from) /
                        static_cast<double>(m.idle_wall_to - m.idle_wall_from) * per);
    std::printf("pss_kb_per_reader\t%.0f\n", static_cast<double>(m.pss_kb) * per);
    std::printf("rss_kb_per_reader\t%.0f\n", static_cast<double>(m.rss_kb) * per);
    std::printf("bytes_per_reader\t%.0f\n", static_cast<double>(bytes) * per);
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parse_options(argc, argv, o)) return usage();
    ::signal(SIGPIPE, SIG_IGN);
    Readers readers(o.n);
    Clock::time_point t0 = Clock::now();
    if (!readers.start(o)) return 1;
    Nanos started = since(t0);
    Measures m;
    go_the_road(readers, o, t0, m);
    int clean = readers.finish();
    print_figures(o, m, clean, started, since(t0), readers.bytes());
    return clean == o.n ? 0 : 1;
}
