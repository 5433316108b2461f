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
#include <pty.h>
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
#include <string>
#include <vector>

#include "bench/real_time_run.h"
#include "bench/terminal_answers.h"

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

Nanos total_cpu(const std::vector<Reader>& readers)
{
    Nanos t = 0;
    for (const Reader& r : readers) t += cpu_ns(r.pid);
    return t;
}

int usage()
{
    std::fprintf(
        stderr,
        "usage: quorv-bench-many --binary PATH --dir DIR --readers N --mode 24bit|256|16|palette [--quick]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string binary, dir, mode_name = "palette";
    int n = 1;
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--quick") {
            quick = true;
            continue;
        }
        if (i + 1 >= argc) return usage();
        std::string v = argv[++i];
        if (a == "--binary")
            binary = std::filesystem::absolute(v).string();
        else if (a == "--dir")
            dir = v;
        else if (a == "--readers")
            n = std::max(1, std::atoi(v.c_str()));
        else if (a == "--mode")
            mode_name = v;
        else
            return usage();
    }
    const ModeEnv* mode = nullptr;
    for (const ModeEnv& m : kModes)
        if (mode_name == m.name) mode = &m;
    if (binary.empty() || dir.empty() || !mode) return usage();
    ::signal(SIGPIPE, SIG_IGN);

    std::vector<Reader> readers(static_cast<std::size_t>(n));
    char buf[65536];
    std::vector<pollfd> fds;
    int alive = 0;
    // Reads what the readers wrote and answers it, as their terminals; waits up to timeout_ms
    // for something to read.  Called while the readers are being started too, so the first
    // ones' start-up queries are answered in time.
    auto service = [&](int timeout_ms) {
        fds.clear();
        for (const Reader& r : readers)
            if (r.pid > 0 && !r.done) fds.push_back({r.master, POLLIN, 0});
        ::poll(fds.data(), fds.size(), timeout_ms);
        for (Reader& r : readers) {
            if (r.pid <= 0 || r.done) continue;
            for (;;) {
                ssize_t got = ::read(r.master, buf, sizeof buf);
                if (got > 0) {
                    r.bytes += static_cast<std::size_t>(got);
                    std::string owed = r.answers.answer(std::string_view(buf, static_cast<std::size_t>(got)));
                    if (!owed.empty() && ::write(r.master, owed.data(), owed.size()) < 0) {}
                    continue;
                }
                if (got < 0 && errno == EAGAIN) break;
                // EIO: the reader has gone.
                ::waitpid(r.pid, &r.status, 0);
                ::close(r.master);
                r.done = true;
                --alive;
                break;
            }
        }
    };
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    Clock::time_point t0 = Clock::now();
    for (Reader& r : readers) {
        r.answers.palette = mode->palette;
        r.pid = ::forkpty(&r.master, nullptr, nullptr, &ws);
        if (r.pid < 0) {
            std::perror("forkpty");
            return 1;
        }
        if (r.pid == 0) {
            if (::chdir(dir.c_str()) != 0) ::_exit(126);
            ::setenv("TERM", mode->term, 1);
            if (mode->colorterm)
                ::setenv("COLORTERM", mode->colorterm, 1);
            else
                ::unsetenv("COLORTERM");
            for (const char* v : {"QUORV_DISPLAY", "QUORV_KEYS", "QUORV_RECORD", "TMUX"}) ::unsetenv(v);
            char* args[] = {const_cast<char*>(binary.c_str()), nullptr};
            ::execv(binary.c_str(), args);
            ::_exit(127);
        }
        ::fcntl(r.master, F_SETFL, ::fcntl(r.master, F_GETFL) | O_NONBLOCK);
        ++alive;
        service(0);
    }
    Nanos started = since(t0);

    const int idle_ms = quick ? kIdleQuickMs : kIdleMs;
    const int leave_ms = kIdleFromMs + idle_ms + kLeaveAfterIdleMs;
    const RoadKey leave[] = {{leave_ms, "\x1b"}};
    std::size_t next_key = 0, next_leave = 0;
    Nanos cpu_moving = -1, cpu_idle_from = -1, cpu_idle_to = -1;
    Nanos moving_wall = 0, idle_wall_from = 0, idle_wall_to = 0;
    long pss_kb = 0, rss_kb = 0;
    bool pss_taken = false;
    const Nanos deadline = static_cast<Nanos>(leave_ms + 30'000) * 1'000'000;
    while (alive > 0 && since(t0) < deadline) {
        Nanos now = since(t0);
        int now_ms = static_cast<int>(now / 1'000'000);
        auto send_all = [&](const char* bytes) {
            for (Reader& r : readers)
                if (!r.done && ::write(r.master, bytes, std::strlen(bytes)) < 0) {}
        };
        while (next_key < std::size(kRoad) && kRoad[next_key].at_ms <= now_ms)
            send_all(kRoad[next_key++].bytes);
        while (next_leave < std::size(leave) && leave[next_leave].at_ms <= now_ms)
            send_all(leave[next_leave++].bytes);
        if (cpu_moving < 0 && now_ms >= kMovingEndMs) {
            cpu_moving = total_cpu(readers);
            moving_wall = now;
        }
        if (cpu_idle_from < 0 && now_ms >= kIdleFromMs) {
            cpu_idle_from = total_cpu(readers);
            idle_wall_from = now;
        }
        if (!pss_taken && now_ms >= kIdleFromMs + idle_ms / 2) {
            for (const Reader& r : readers) {
                std::string rollup =
                    bench::read_proc_file("/proc/" + std::to_string(r.pid) + "/smaps_rollup");
                pss_kb += bench::proc_field(rollup, "Pss:");
                rss_kb += bench::proc_field(rollup, "Rss:");
            }
            pss_taken = true;
        }
        if (cpu_idle_to < 0 && now_ms >= kIdleFromMs + idle_ms) {
            cpu_idle_to = total_cpu(readers);
            idle_wall_to = now;
        }

        service(10);
    }
    int clean = 0;
    for (Reader& r : readers) {
        if (!r.done) {
            ::kill(r.pid, SIGKILL);
            ::waitpid(r.pid, &r.status, 0);
            ::close(r.master);
        }
        clean += WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0;
    }
    std::size_t bytes = 0;
    for (const Reader& r : readers) bytes += r.bytes;
    double per = 1.0 / n;
    std::printf("readers\t%d\n", n);
    std::printf("mode\t%s\n", mode->name);
    std::printf("ended_cleanly\t%d\n", clean);
    std::printf("start_ms\t%.1f\n", static_cast<double>(started) / 1e6);
    std::printf("run_s\t%.2f\n", static_cast<double>(since(t0)) / 1e9);
    if (cpu_moving >= 0 && moving_wall > 0)
        std::printf("cpu_moving_cores_per_reader\t%.5f\n",
                    static_cast<double>(cpu_moving) / static_cast<double>(moving_wall) * per);
    if (cpu_idle_to >= 0 && idle_wall_to > idle_wall_from)
        std::printf("cpu_idle_cores_per_reader\t%.6f\n",
                    static_cast<double>(cpu_idle_to - cpu_idle_from) /
                        static_cast<double>(idle_wall_to - idle_wall_from) * per);
    std::printf("pss_kb_per_reader\t%.0f\n", static_cast<double>(pss_kb) * per);
    std::printf("rss_kb_per_reader\t%.0f\n", static_cast<double>(rss_kb) * per);
    std::printf("bytes_per_reader\t%.0f\n", static_cast<double>(bytes) * per);
    return clean == n ? 0 : 1;
}
