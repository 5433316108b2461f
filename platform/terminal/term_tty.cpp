// SPDX-License-Identifier: BSD-2-Clause
// The terminal's settings and signals.  Everything a handler touches is a plain global
// and every call it makes is async-signal-safe: write, read, poll, ioctl, tcflush, tcsetattr,
// sigaction, raise, _exit.
//
// Signals that end the program (Ctrl+C, SIGTERM, SIGHUP, SIGQUIT) give the terminal back
// and exit with 128 + the signal.  A crash (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) gives
// it back and goes on to whatever handled the signal before, so it still dies of it.
// Ctrl+Z gives it back and stops; on continuing the display takes it again and repaints.
//
// A terminal may stop reading (a stalled SSH session), so nothing here blocks on it for
// good: the output goes through a descriptor of its own that never blocks, and waits for
// room in poll.  A signal that ends the program during a frame's write is held until the
// write has to wait; the frame is then finished if the terminal takes the rest within
// kGiveUpMs, and the terminal given back; otherwise both are given up, and the program
// ends all the same.  So a handler never writes its own sequences into the middle of a frame.
#include "platform/terminal/term_tty.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <initializer_list>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/pc/exit_codes.h"
#include "platform/terminal/term_sequences.h"

namespace platform::tty {
namespace {

// Terminals without an alternate screen (the Linux console) are cleared on the way out
// instead, since what the shell showed before is gone either way.
constexpr auto kEnterAlt = seq::join(seq::kAltScreenEnter, seq::kCursorHide);
constexpr auto kEnterPlain = seq::kCursorHide;
// Attributes are reset on both sides of leaving the alternate screen: leaving restores the
// cursor state saved on entering, which some terminals take to include the colours.
constexpr auto kLeaveAlt = seq::join(seq::kPenReset, seq::kAltScreenLeave, seq::kPenReset, seq::kCursorShow);
constexpr auto kLeavePlain = seq::join(seq::kPenReset, seq::kClearScreen, seq::kCursorHome, seq::kCursorShow);
// Only an update that is open is ended: terminals note an end without a start (kitty logs it).
constexpr auto kEndUpdate = seq::kSyncEnd;

// Room for the palette restore: 16 colours as OSC 4 gives them back.
constexpr std::size_t kRestoreRoom = 1024;

// How long a way out waits for a terminal that does not read: the rest of a frame under way
// and the bytes that give the terminal back must be taken in this time after the signal.
constexpr int kGiveUpMs = 300;

// Deadlines of put: none, for the program's own writes, which wait as long as the terminal
// takes; and one long past, for bytes written only if there is room for them now.
constexpr long long kNoDeadline = -1;
constexpr long long kNoWait = 0;

struct State {
    volatile sig_atomic_t taken = 0;        // between take and shutdown
    volatile sig_atomic_t active = 0;       // raw mode and the alternate screen are in effect
    volatile sig_atomic_t suspended = 0;    // given back for a stop, to be taken again
    volatile sig_atomic_t update_open = 0;  // a synchronized update is being written
    volatile sig_atomic_t alt_screen = 1;
    char restore[kRestoreRoom] = {};
    volatile sig_atomic_t restore_len = 0;
    volatile sig_atomic_t answers_due = 0;
    volatile sig_atomic_t resized = 0;
    volatile sig_atomic_t repaint = 0;
    volatile sig_atomic_t writing = 0;  // the program itself is writing to the terminal
    volatile sig_atomic_t ending = 0;   // a signal that came while it was, to end with
    volatile long long ending_at = 0;   // when that signal came (set once, before ending)
    termios saved{};
    termios raw{};
    int wake[2] = {-1, -1};
    int out = STDOUT_FILENO;  // the terminal's output, opened again not to block
    sigset_t wait_mask{};     // the signals let in while a write waits for room
};
State st;

long long now_ms()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Writes bytes to the terminal, waiting in poll while it has no room.  Returns false if the
// terminal failed, or the deadline (ms of now_ms; kNoDeadline) passed with bytes unwritten.
// In the program's own writes a signal that ends the program comes in only while waiting,
// and from then on the deadline is kGiveUpMs after it.
bool put(const char* p, std::size_t n, long long deadline)
{
    while (n > 0) {
        ssize_t w = ::write(st.out, p, n);
        if (w > 0) {
            p += w;
            n -= static_cast<std::size_t>(w);
            continue;
        }
        if (w < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return false;
        if (w < 0 && errno == EINTR) continue;
        bool own = st.writing;
        if (own && st.ending && deadline == kNoDeadline) deadline = st.ending_at + kGiveUpMs;
        timespec wait{}, *timeout = nullptr;
        if (deadline != kNoDeadline) {
            long long left = deadline - now_ms();
            if (left <= 0) return false;
            wait.tv_sec = static_cast<time_t>(left / 1000);
            wait.tv_nsec = static_cast<long>(left % 1000) * 1000000;
            timeout = &wait;
        }
        pollfd pfd{st.out, POLLOUT, 0};
        ::ppoll(&pfd, 1, timeout, own ? &st.wait_mask : nullptr);
    }
    return true;
}

bool put(const char* s, std::size_t n) { return put(s, n, kNoDeadline); }

// Waits until the terminal has sent what it was given, up to the deadline; a terminal that
// does not say counts as done.
bool drained(long long deadline)
{
    for (;;) {
        int queued = 0;
        if (::ioctl(st.out, TIOCOUTQ, &queued) != 0 || queued <= 0) return true;
        if (deadline == kNoDeadline) return true;  // TCSAFLUSH waits
        if (now_ms() >= deadline) return false;
        timespec pause{0, 5000000};
        ::nanosleep(&pause, nullptr);
    }
}

void poke()
{
    if (st.wake[1] >= 0) {
        char c = 'w';
        [[maybe_unused]] ssize_t r = ::write(st.wake[1], &c, 1);
    }
}

// The bytes that give the screen back: an update left open ended, the terminal's own palette
// back, the screen the display used left.  False if the terminal did not take them by the
// deadline.
bool leave(long long deadline)
{
    bool ok = true;
    if (st.update_open) ok = put(kEndUpdate.data(), kEndUpdate.size(), deadline);
    if (ok && st.restore_len > 0) ok = put(st.restore, static_cast<std::size_t>(st.restore_len), deadline);
    if (ok && st.alt_screen) ok = put(kLeaveAlt.data(), kLeaveAlt.size(), deadline);
    if (ok && !st.alt_screen) ok = put(kLeavePlain.data(), kLeavePlain.size(), deadline);
    return ok;
}

// Reads and drops what the terminal sends until it has been quiet for a moment, for at most
// a few tenths of a second and never past the deadline: the answers still owed, which would
// otherwise appear in the shell.  Keys typed meanwhile go the way TCSAFLUSH would send them.
void drain_answers(long long deadline)
{
    constexpr int kQuietMs = 30, kMostMs = 300;
    char buf[256];
    for (int waited = 0; waited < kMostMs; waited += kQuietMs) {
        int quiet = kQuietMs;
        if (deadline != kNoDeadline)
            quiet = static_cast<int>(std::min<long long>(quiet, deadline - now_ms()));
        if (quiet <= 0) return;
        pollfd pfd{STDIN_FILENO, POLLIN, 0};
        if (::poll(&pfd, 1, quiet) <= 0) return;
        if (::read(STDIN_FILENO, buf, sizeof buf) <= 0) return;
    }
}

// Gives the terminal back by the deadline (kNoDeadline: however long it takes).  A terminal
// that does not take the bytes in time is given up on: what it has not read of the output
// is dropped and the leaving bytes put in its place without waiting, so that a terminal that
// wakes up later finds them; the settings are restored all the same.
void give_back(long long deadline)
{
    if (!st.active) return;
    if (st.answers_due > 0) drain_answers(deadline);
    st.answers_due = 0;
    st.active = 0;
    bool heard = leave(deadline) && drained(deadline);
    if (!heard) {
        ::tcflush(st.out, TCOFLUSH);
        leave(kNoWait);
        ::tcflush(STDIN_FILENO, TCIFLUSH);
    }
    st.update_open = 0;
    // TCSAFLUSH: what was typed for the program, or answers still on their way, must not
    // reach the shell.
    ::tcsetattr(STDIN_FILENO, heard ? TCSAFLUSH : TCSANOW, &st.saved);
}

void enter(long long deadline)
{
    if (st.alt_screen)
        put(kEnterAlt.data(), kEnterAlt.size(), deadline);
    else
        put(kEnterPlain.data(), kEnterPlain.size(), deadline);
}

[[noreturn]] void end_with(int sig, long long deadline)
{
    give_back(deadline);
    ::_exit(exit_for_signal(sig));
}

void take_again()
{
    if (!st.suspended) return;
    st.suspended = 0;
    st.active = 1;
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &st.raw);
    enter(now_ms() + kGiveUpMs);
    st.repaint = 1;
    poke();
}

// While the program writes, the signal waits for it: the write finishes or gives up, then
// ends the program (see ~OwnWrite).
void on_end(int sig)
{
    if (st.writing) {
        if (!st.ending) {
            st.ending_at = now_ms();
            st.ending = sig;
        }
        return;
    }
    end_with(sig, now_ms() + kGiveUpMs);
}

void on_stop(int sig);
void on_continue(int sig);
void on_resize(int sig);
void on_crash(int sig);

// The signals handled.
struct Handled {
    int sig;
    void (*handler)(int);
};
static const Handled kHandled[] = {
    // sig       handler
    {SIGINT, on_end},    {SIGTERM, on_end},      {SIGHUP, on_end},      {SIGQUIT, on_end},
    {SIGTSTP, on_stop},  {SIGCONT, on_continue}, {SIGWINCH, on_resize}, {SIGSEGV, on_crash},
    {SIGABRT, on_crash}, {SIGBUS, on_crash},     {SIGFPE, on_crash},    {SIGILL, on_crash},
};
constexpr std::size_t kHandledCount = sizeof kHandled / sizeof kHandled[0];
static_assert(kHandledCount == 12);

// What each signal's disposition was before take: crashes are handed on to it, and
// shutdown puts it back.
struct sigaction previous[kHandledCount];

// Handlers run with every handled signal held off, so they never interleave.
void install(const Handled& h, struct sigaction* old)
{
    struct sigaction sa {};
    sa.sa_handler = h.handler;
    sigemptyset(&sa.sa_mask);
    for (const Handled& other : kHandled) sigaddset(&sa.sa_mask, other.sig);
    sa.sa_flags = SA_RESTART;
    ::sigaction(h.sig, &sa, old);
}

void on_stop(int)
{
    int saved_errno = errno;
    if (st.active) {
        give_back(now_ms() + kGiveUpMs);
        st.suspended = 1;
    }
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(SIGTSTP, &dfl, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    ::raise(SIGTSTP);  // stops here until continued
    for (const Handled& h : kHandled)
        if (h.sig == SIGTSTP) install(h, nullptr);
    take_again();
    errno = saved_errno;
}

void on_continue(int)
{
    int saved_errno = errno;
    if (st.suspended) {
        take_again();
    } else if (st.active) {
        // Stopped by a signal that cannot be caught: the shell may have changed the
        // settings meanwhile, and what the screen shows is unknown.
        ::tcsetattr(STDIN_FILENO, TCSADRAIN, &st.raw);
        st.repaint = 1;
        poke();
    }
    errno = saved_errno;
}

void on_resize(int)
{
    int saved_errno = errno;
    st.resized = 1;
    poke();
    errno = saved_errno;
}

void on_crash(int sig)
{
    st.writing = 0;
    give_back(now_ms() + kGiveUpMs);
    for (std::size_t i = 0; i < kHandledCount; ++i) {
        if (kHandled[i].sig != sig) continue;
        struct sigaction next = previous[i];
        if (next.sa_handler == SIG_IGN) next.sa_handler = SIG_DFL;
        ::sigaction(sig, &next, nullptr);
    }
    // Held off until this handler returns, then delivered to the handler from before.
    ::raise(sig);
}

sigset_t signals(std::initializer_list<int> list)
{
    sigset_t set;
    sigemptyset(&set);
    for (int sig : list) sigaddset(&set, sig);
    return set;
}

sigset_t ending_signals() { return signals({SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT}); }

// The program's own writes to the terminal: the signals that end or stop it held off, those
// that end it let in only while a write waits for room.  One that came ends the program once
// the write is over, finished or given up.
class OwnWrite {
public:
    OwnWrite()
    {
        sigset_t set = ending_signals();
        ::sigprocmask(SIG_BLOCK, &set, &old_);
        st.wait_mask = old_;
        for (int sig : {SIGTSTP, SIGCONT}) sigaddset(&st.wait_mask, sig);
        st.writing = 1;
    }
    ~OwnWrite()
    {
        st.writing = 0;
        if (st.ending) end_with(st.ending, st.ending_at + kGiveUpMs);
        ::sigprocmask(SIG_SETMASK, &old_, nullptr);
    }
    OwnWrite(const OwnWrite&) = delete;
    OwnWrite& operator=(const OwnWrite&) = delete;

private:
    sigset_t old_{};
};

// The terminal's output opened once more, for a file description of its own that can be
// made non-blocking without touching the one the shell shares.  Where it cannot be opened,
// the shared one is written as it is.
int open_output()
{
    char name[256];
    if (::ttyname_r(STDOUT_FILENO, name, sizeof name) == 0) {
        int fd = ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) return fd;
    }
    return STDOUT_FILENO;
}

}  // namespace

bool take(bool alt_screen, std::string& error)
{
    st.alt_screen = alt_screen ? 1 : 0;
    if (::tcgetattr(STDIN_FILENO, &st.saved) != 0) {
        error = std::string("cannot read the terminal's settings: ") + std::strerror(errno);
        return false;
    }
    if (::pipe2(st.wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = std::string("cannot create a pipe: ") + std::strerror(errno);
        return false;
    }
    st.out = open_output();
    st.raw = st.saved;
    // Raw input: no echo, no line editing, no translation, every byte as it comes; but
    // Ctrl+C, Ctrl+\ and Ctrl+Z still raise their signals, without flushing output that
    // may hold half a sequence.
    st.raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | INPCK);
    st.raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    st.raw.c_cflag = (st.raw.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS8;
    st.raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    st.raw.c_lflag |= ISIG | NOFLSH;
    st.raw.c_cc[VMIN] = 1;
    st.raw.c_cc[VTIME] = 0;

    st.update_open = 0;
    st.restore_len = 0;
    st.answers_due = 0;
    st.writing = 0;
    st.ending = 0;
    st.resized = 0;
    st.repaint = 0;
    st.suspended = 0;
    st.active = 1;
    for (std::size_t i = 0; i < kHandledCount; ++i) install(kHandled[i], &previous[i]);
    st.taken = 1;
    if (::tcsetattr(STDIN_FILENO, TCSADRAIN, &st.raw) != 0) {
        error = std::string("cannot set the terminal's settings: ") + std::strerror(errno);
        shutdown();
        return false;
    }
    {
        OwnWrite write;
        enter(kNoDeadline);
    }
    return true;
}

void set_answers_due(int n) { st.answers_due = n; }

void set_palette_restore(const std::string& bytes)
{
    sigset_t set = ending_signals(), old;
    ::sigprocmask(SIG_BLOCK, &set, &old);
    std::size_t n = std::min(bytes.size(), kRestoreRoom);
    std::memcpy(st.restore, bytes.data(), n);
    st.restore_len = static_cast<sig_atomic_t>(n);
    ::sigprocmask(SIG_SETMASK, &old, nullptr);
}

void release()
{
    OwnWrite write;
    st.suspended = 0;
    give_back(kNoDeadline);
}

void shutdown()
{
    release();
    if (!st.taken) return;
    st.taken = 0;
    for (std::size_t i = 0; i < kHandledCount; ++i) ::sigaction(kHandled[i].sig, &previous[i], nullptr);
    for (int& fd : st.wake) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    if (st.out != STDOUT_FILENO) ::close(st.out);
    st.out = STDOUT_FILENO;
}

bool write_out(const char* data, std::size_t n, bool update)
{
    OwnWrite write;
    st.update_open = update ? 1 : 0;
    bool ok = put(data, n);
    if (ok) st.update_open = 0;
    return ok;
}

int wake_fd() { return st.wake[0]; }

void drain_wake()
{
    char buf[64];
    while (st.wake[0] >= 0 && ::read(st.wake[0], buf, sizeof buf) > 0) {}
}

bool take_resized()
{
    if (!st.resized) return false;
    st.resized = 0;
    return true;
}

bool take_repaint()
{
    if (!st.repaint) return false;
    st.repaint = 0;
    return true;
}

}  // namespace platform::tty
