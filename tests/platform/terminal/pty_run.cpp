// SPDX-License-Identifier: BSD-2-Clause
// The pseudo-terminal harness.  The reader runs as a job of a small job-control shell
// (tests/support/pty_start.h), which reports every change of the job's state through a pipe,
// so a stop by Ctrl+Z is a real stop and not discarded as it would be in an orphaned
// process group.
#include "pty_run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/pc/recording.h"
#include "tests/support/launch.h"
#include "tests/support/pty_start.h"

namespace quorv_test {
namespace {

using Clock = std::chrono::steady_clock;

int ms_since(Clock::time_point t)
{
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

// What the run sets itself, left out of the test's environment.
const std::vector<std::string> kDroppedFromTheEnvironment = {"TERM=", "COLORTERM=", "QUORV_",
                                                             "ASAN_OPTIONS=", "TMUX"};
// Crashes go to the default action, so that the exit status names the signal.
const char kAsanOptions[] = "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_abort=0:handle_sigill=0";

}  // namespace

std::string build_dir()
{
    if (const char* d = std::getenv("QUORV_BUILD_DIR")) return d;
    return QUORV_BUILD_DIR_DEFAULT;
}

PtyRun::PtyRun(const RunOptions& options) : options_(options)
{
    vt_ = std::make_unique<VtScreen>(options.rows, options.cols);
    vt_->answer_palette(options.answer_palette);
    vt_->linux_console(options.linux_console);
    testing_support::Pty pty;
    if (!testing_support::open_pty(pty, options.said_rows ? options.said_rows : options.rows,
                                   options.said_cols ? options.said_cols : options.cols)) {
        ADD_FAILURE() << "openpty: " << std::strerror(errno);
        return;
    }
    master_ = pty.master;
    slave_ = pty.slave;
    // Settings of our own choosing, so that "as found" is more than the defaults.
    termios t{};
    ::tcgetattr(slave_, &t);
    t.c_cc[VERASE] = 0x08;
    t.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL);
    t.c_iflag |= IXANY;
    ::tcsetattr(slave_, TCSANOW, &t);
    ::tcgetattr(slave_, &initial_);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);

    // The test's environment without what the run sets itself, then the run's own.
    testing_support::Launch l;
    l.program = build_dir() + "/" + options.program;
    l.args = options.args;
    l.dir = options.cwd.empty() ? build_dir() : options.cwd;
    l.drop = kDroppedFromTheEnvironment;
    l.env = {{"ASAN_OPTIONS", kAsanOptions}, {"TERM", options.term}, {"QUORV_RECORD", dir_}};
    if (!options.colorterm.empty()) l.env["COLORTERM"] = options.colorterm;
    for (const std::string& e : options.env) {
        std::size_t eq = e.find('=');
        l.env[e.substr(0, eq)] = eq == std::string::npos ? std::string() : e.substr(eq + 1);
    }
    l.stderr_path = dir_ + "/stderr.txt";
    l.no_core_dump = true;
    testing_support::PtyStarted started =
        testing_support::start_on_pty(l, testing_support::Pty{master_, slave_}, /*as_job=*/true);
    shell_pid_ = started.pid;
    job_pid_ = started.job;
    status_pipe_ = started.job_status;
    if (started.error || job_pid_ <= 0) {
        ADD_FAILURE() << "the job did not start: " << std::strerror(started.error);
        return;
    }
    ::fcntl(status_pipe_, F_SETFL, ::fcntl(status_pipe_, F_GETFL) | O_NONBLOCK);
}

PtyRun::~PtyRun()
{
    if (status_.running && job_pid_ > 0) {
        ::kill(job_pid_, SIGKILL);
        ::kill(job_pid_, SIGCONT);
    }
    if (shell_pid_ > 0) {
        int st;
        while (::waitpid(shell_pid_, &st, 0) < 0 && errno == EINTR) {}
    }
    for (int fd : {master_, slave_, status_pipe_})
        if (fd >= 0) ::close(fd);
}

void PtyRun::send(std::string_view bytes)
{
    std::size_t at = 0;
    auto start = Clock::now();
    while (at < bytes.size() && master_ >= 0 && ms_since(start) < 5000) {
        ssize_t w = ::write(master_, bytes.data() + at, bytes.size() - at);
        if (w > 0)
            at += static_cast<std::size_t>(w);
        else
            pump(5);
    }
}

bool PtyRun::pump(int ms)
{
    read_status(0);
    if (master_ < 0) return false;
    // Status reports held back for a slow link go when they are due, output or not.
    while (!status_due_.empty() && status_due_.front() <= Clock::now()) {
        status_due_.erase(status_due_.begin());
        send("\x1b[0n");
    }
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) return false;
    bool any = false;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) break;
        any = true;
        std::string_view chunk(buf, static_cast<std::size_t>(n));
        output_.append(chunk);
        vt_->feed(chunk);
    }
    std::string replies = vt_->take_output();
    if (!options_.answer_direct_colour) {
        // Most terminals do not read back their colours: libvterm's answers are dropped.
        for (std::size_t at; (at = replies.find("\x1bP")) != std::string::npos;) {
            std::size_t end = replies.find("\x1b\\", at);
            replies.erase(at, end == std::string::npos ? std::string::npos : end + 2 - at);
        }
    }
    if (options_.linux_console) {
        // The Linux console's device attributes: a VT102, where libvterm says VT100.
        static const std::string kVt100 = "\x1b[?1;2c";
        for (std::size_t at; (at = replies.find(kVt100)) != std::string::npos;)
            replies.replace(at, kVt100.size(), "\x1b[?6c");
    }
    if (options_.answer_sync) {
        // libvterm does not know mode 2026; this terminal claims it can switch it.
        static const std::string kUnknown = "\x1b[?2026;0$y";
        for (std::size_t at; (at = replies.find(kUnknown)) != std::string::npos;)
            replies.erase(at, kUnknown.size());
        static const std::string kQuery = "\x1b[?2026$p";
        std::size_t asked = 0;
        for (std::size_t at = 0; (at = output_.find(kQuery, at)) != std::string::npos; at += kQuery.size())
            ++asked;
        while (answered_.size() < asked) {
            replies.insert(0, "\x1b[?2026;2$y");
            answered_ += 'a';
        }
    }
    if (options_.status_delay_ms > 0) {
        // A slow link: the terminal's status reports come back late (all but the first).
        static const std::string kOk = "\x1b[0n";
        for (std::size_t at = 0; (at = replies.find(kOk, at)) != std::string::npos;) {
            if (status_answers_++ == 0) {
                at += kOk.size();
                continue;
            }
            replies.erase(at, kOk.size());
            status_due_.push_back(Clock::now() + std::chrono::milliseconds(options_.status_delay_ms));
        }
    }
    if (!replies.empty()) send(replies);
    return any;
}

bool PtyRun::settle(int quiet_ms, int max_ms)
{
    auto start = Clock::now(), last = Clock::now();
    while (ms_since(start) < max_ms) {
        if (pump(20)) last = Clock::now();
        if (ms_since(last) >= quiet_ms) return true;
    }
    return false;
}

Snapshot PtyRun::snapshot()
{
    for (int attempt = 0; attempt < 6; ++attempt) {
        settle();
        int frame = latest_frame();
        Snapshot s{vt_->grid(), frame};
        if (!pump(40) && latest_frame() == frame) return s;
    }
    ADD_FAILURE() << "the screen never stood still";
    return {vt_->grid(), latest_frame()};
}

void PtyRun::resize(int rows, int cols)
{
    vt_->resize(rows, cols);
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ::ioctl(master_, TIOCSWINSZ, &ws);
}

void PtyRun::signal(int sig)
{
    if (job_pid_ > 0) ::kill(job_pid_, sig);
}

void PtyRun::hang_up()
{
    if (master_ >= 0) ::close(master_);
    master_ = -1;
}

void PtyRun::read_status(int timeout_ms)
{
    if (status_pipe_ < 0) return;
    pollfd p{status_pipe_, POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) <= 0) return;
    int st;
    while (::read(status_pipe_, &st, sizeof st) == sizeof st) {
        if (WIFSTOPPED(st)) {
            status_.stopped = true;
            status_.signal = WSTOPSIG(st);
        } else if (WIFCONTINUED(st)) {
            status_.stopped = false;
            continued_ = true;
        } else if (WIFEXITED(st)) {
            status_.running = false;
            status_.exited = true;
            status_.code = WEXITSTATUS(st);
        } else if (WIFSIGNALED(st)) {
            status_.running = false;
            status_.signal = WTERMSIG(st);
        }
    }
}

bool PtyRun::wait_stopped(int max_ms)
{
    auto start = Clock::now();
    while (!status_.stopped && status_.running && ms_since(start) < max_ms) pump(10);
    return status_.stopped;
}

bool PtyRun::wait_continued(int max_ms)
{
    auto start = Clock::now();
    while (!continued_ && status_.running && ms_since(start) < max_ms) pump(10);
    return continued_;
}

bool PtyRun::wait_exit(int max_ms)
{
    auto start = Clock::now();
    while (status_.running && ms_since(start) < max_ms) {
        if (master_ >= 0)
            pump(10);
        else
            read_status(10);
    }
    // What the program wrote last is read before anyone looks at the screen.
    while (pump(50)) {}
    return !status_.running;
}

bool PtyRun::wait_exit_unread(int max_ms)
{
    auto start = Clock::now();
    while (status_.running && ms_since(start) < max_ms) read_status(10);
    return !status_.running;
}

int PtyRun::unread_bytes() const
{
    int n = 0;
    if (master_ < 0 || ::ioctl(master_, FIONREAD, &n) != 0) return 0;
    return n;
}

std::string PtyRun::error_output() const
{
    std::ifstream in(dir_ + "/stderr.txt");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

termios PtyRun::current_settings() const
{
    termios t{};
    ::tcgetattr(slave_, &t);
    return t;
}

void PtyRun::set_settings(const termios& t) { ::tcsetattr(slave_, TCSANOW, &t); }

std::string PtyRun::leftover_input()
{
    // Read as a shell would, a line or not: the settings are put back after.
    termios was = current_settings(), now = was;
    now.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    now.c_cc[VMIN] = 0;
    now.c_cc[VTIME] = 0;
    ::tcsetattr(slave_, TCSANOW, &now);
    std::string left;
    char buf[256];
    for (ssize_t n; (n = ::read(slave_, buf, sizeof buf)) > 0;) left.append(buf, static_cast<std::size_t>(n));
    ::tcsetattr(slave_, TCSANOW, &was);
    return left;
}

int PtyRun::latest_frame() const
{
    int latest = -1;
    if (DIR* d = ::opendir(dir_.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string name = e->d_name;
            if (name.size() == 10 && name.substr(6) == ".bin")
                latest = std::max(latest, std::atoi(name.c_str()));
        }
        ::closedir(d);
    }
    return latest;
}

FrameData PtyRun::frame(int index) const
{
    // Read once the program has ended, when the recording is whole.
    if (static_cast<std::size_t>(index) >= frames_.size() || index < 0) {
        std::string error;
        if (!platform::read_recording(dir_, frames_, error)) ADD_FAILURE() << error;
    }
    if (index < 0 || static_cast<std::size_t>(index) >= frames_.size()) {
        ADD_FAILURE() << "frame " << index << " is not in " << dir_;
        FrameData none;
        none.rows = 0;
        return none;
    }
    return frames_[static_cast<std::size_t>(index)];
}

int PtyRun::frame_count() const { return count_frames(dir_); }

FrameData load_frame(const std::string& dir, int index)
{
    std::vector<platform::Frame> frames;
    std::string error;
    if (!platform::read_recording(dir, frames, error)) ADD_FAILURE() << error;
    if (index < 0 || static_cast<std::size_t>(index) >= frames.size()) {
        ADD_FAILURE() << "frame " << index << " is not in " << dir << "/frames.tsv";
        FrameData none;
        none.rows = 0;
        return none;
    }
    return frames[static_cast<std::size_t>(index)];
}

int count_frames(const std::string& dir)
{
    std::vector<platform::Frame> frames;
    std::string error;
    if (!platform::read_recording(dir, frames, error)) ADD_FAILURE() << error;
    return static_cast<int>(frames.size());
}

testing_support::TempDir run_headless(const std::string& script, int& exit_code)
{
    testing_support::TempDir folder("quorv-term");
    std::string dir = folder.path();
    std::string keys = dir + "/keys.txt";
    std::ofstream(keys) << script;
    testing_support::Launch l;
    l.program = build_dir() + "/quorv";
    l.dir = build_dir();
    l.drop = kDroppedFromTheEnvironment;
    l.env = {{"ASAN_OPTIONS", kAsanOptions},
             {"QUORV_DISPLAY", "headless"},
             {"QUORV_KEYS", keys},
             {"QUORV_RECORD", dir}};
    l.stdout_path = "/dev/null";
    exit_code = testing_support::launch(l).code();
    return folder;
}

}  // namespace quorv_test
