// SPDX-License-Identifier: BSD-2-Clause
// tmux's client asked what it knows of the terminal it is attached to (see term_tmux.h).
#include "platform/terminal/term_tmux.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace platform {
namespace {

// No feature list is longer; the rest of a longer answer is not read.
constexpr std::size_t kMaxAnswer = 1024;

// Clients that had not ended when their question was given up, reaped when next looked at,
// never waited for: one that cannot be killed (a setuid tmux, which runs as another user)
// would hold the reader at the deadline for as long as it chose.  Past the last place a
// child is left for good, a zombie until the reader ends.
constexpr int kMaxLeft = 8;
pid_t g_left[kMaxLeft];
int g_left_count = 0;

bool reaped(pid_t pid)
{
    pid_t r;
    while ((r = ::waitpid(pid, nullptr, WNOHANG)) < 0 && errno == EINTR) {}
    return r != 0;  // ended and reaped now, or no longer ours to reap
}

void reap_left()
{
    int kept = 0;
    for (int i = 0; i < g_left_count; ++i)
        if (!reaped(g_left[i])) g_left[kept++] = g_left[i];
    g_left_count = kept;
}

// A killed child is gone within moments; it is given a few milliseconds to be reaped now.
constexpr int kReapTries = 20;
constexpr auto kReapStep = std::chrono::milliseconds(1);

}  // namespace

bool tmux_features_have_rgb(std::string_view features)
{
    while (!features.empty()) {
        std::size_t comma = features.find(',');
        std::string_view one = features.substr(0, comma);
        while (!one.empty() && (one.back() == '\n' || one.back() == '\r')) one.remove_suffix(1);
        if (one == "RGB") return true;
        if (comma == std::string_view::npos) break;
        features.remove_prefix(comma + 1);
    }
    return false;
}

TmuxQuery::~TmuxQuery() { end(); }

bool TmuxQuery::start()
{
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    // Nothing of the terminal: input from /dev/null, the answer into the pipe, errors
    // (no tmux server, an old tmux) dropped.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char* argv[] = {const_cast<char*>("tmux"), const_cast<char*>("display-message"), const_cast<char*>("-p"),
                    const_cast<char*>("#{client_termfeatures}"), nullptr};
    int failed = ::posix_spawnp(&pid_, "tmux", &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(out[1]);
    if (failed != 0) {
        pid_ = -1;
        ::close(out[0]);
        return false;
    }
    fd_ = out[0];
    return true;
}

std::string TmuxQuery::finish(int timeout_ms)
{
    std::string answer;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    bool whole = false;
    while (fd_ >= 0 && !whole) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd pfd{fd_, POLLIN, 0};
        int r = ::poll(&pfd, 1, static_cast<int>(left.count()));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        char buf[256];
        ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n > 0 && answer.size() < kMaxAnswer) answer.append(buf, static_cast<std::size_t>(n));
        whole = n <= 0;
    }
    end();
    return whole ? answer : std::string();
}

void TmuxQuery::end()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    reap_left();
    if (pid_ <= 0) return;
    // One still running is ended, and reaped once it has gone; one that could not be
    // killed, or is slow to go, is left to be reaped later.
    bool gone = reaped(pid_);
    if (!gone && ::kill(pid_, SIGKILL) == 0) {
        for (int i = 0; i < kReapTries && !gone; ++i) {
            struct timespec step {
                0, std::chrono::nanoseconds(kReapStep).count()
            };
            ::nanosleep(&step, nullptr);
            gone = reaped(pid_);
        }
    }
    if (!gone && g_left_count < kMaxLeft) g_left[g_left_count++] = pid_;
    pid_ = -1;
}

}  // namespace platform
