// The terminal's settings and signals.  Everything a handler touches is a plain global
// and every call it makes is async-signal-safe: write, read, poll, tcsetattr, sigaction, raise,
// _exit.
//
// Signals that end the program (Ctrl+C, SIGTERM, SIGHUP, SIGQUIT) give the terminal back
// and exit with 128 + the signal.  A crash (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) gives
// it back and goes on to whatever handled the signal before, so it still dies of it.
// Ctrl+Z gives it back and stops; on continuing the display takes it again and repaints.
// Frames are written with the ending and stopping signals held off, so a handler never
// writes its own sequences into the middle of one.
#include "platform/term_tty.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace platform::tty {
namespace {

// Terminals without an alternate screen (the Linux console) are cleared on the way out
// instead, since what the shell showed before is gone either way.
constexpr char kEnterAlt[] = "\x1b[?1049h\x1b[?25l";
constexpr char kEnterPlain[] = "\x1b[?25l";
// Attributes are reset on both sides of leaving the alternate screen: leaving restores the
// cursor state saved on entering, which some terminals take to include the colours.
constexpr char kLeaveAlt[] = "\x1b[0m\x1b[?1049l\x1b[0m\x1b[?25h";
constexpr char kLeavePlain[] = "\x1b[0m\x1b[2J\x1b[H\x1b[?25h";
// Only an update that is open is ended: terminals note an end without a start (kitty logs it).
constexpr char kEndUpdate[] = "\x1b[?2026l";

// Room for the palette restore: 16 colours as OSC 4 gives them back.
constexpr std::size_t kRestoreRoom = 1024;

struct State {
    volatile sig_atomic_t taken = 0;      // between take and shutdown
    volatile sig_atomic_t active = 0;     // raw mode and the alternate screen are in effect
    volatile sig_atomic_t suspended = 0;  // given back for a stop, to be taken again
    volatile sig_atomic_t update_open = 0;  // a synchronized update is being written
    volatile sig_atomic_t alt_screen = 1;
    char restore[kRestoreRoom] = {};
    volatile sig_atomic_t restore_len = 0;
    volatile sig_atomic_t answers_due = 0;
    volatile sig_atomic_t resized = 0;
    volatile sig_atomic_t repaint = 0;
    termios saved{};
    termios raw{};
    int wake[2] = {-1, -1};
};
State st;

void raw_write(int fd, const char* p, std::size_t n, bool* ok = nullptr)
{
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                pollfd pfd{fd, POLLOUT, 0};
                ::poll(&pfd, 1, 100);
                continue;
            }
            if (ok) *ok = false;
            return;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

void poke()
{
    if (st.wake[1] >= 0) {
        char c = 'w';
        [[maybe_unused]] ssize_t r = ::write(st.wake[1], &c, 1);
    }
}

// Reads and drops what the terminal sends until it has been quiet for a moment, for at most
// a few tenths of a second: the answers still owed, which would otherwise appear in the
// shell.  Keys typed meanwhile go the way TCSAFLUSH would send them.
void drain_answers()
{
    constexpr int kQuietMs = 30, kMostMs = 300;
    char buf[256];
    for (int waited = 0; waited < kMostMs; waited += kQuietMs) {
        pollfd pfd{STDIN_FILENO, POLLIN, 0};
        if (::poll(&pfd, 1, kQuietMs) <= 0) return;
        if (::read(STDIN_FILENO, buf, sizeof buf) <= 0) return;
    }
}

void give_back()
{
    if (!st.active) return;
    if (st.answers_due > 0) drain_answers();
    st.answers_due = 0;
    st.active = 0;
    if (st.update_open) raw_write(STDOUT_FILENO, kEndUpdate, sizeof kEndUpdate - 1);
    st.update_open = 0;
    if (st.restore_len > 0) raw_write(STDOUT_FILENO, st.restore, static_cast<std::size_t>(st.restore_len));
    if (st.alt_screen)
        raw_write(STDOUT_FILENO, kLeaveAlt, sizeof kLeaveAlt - 1);
    else
        raw_write(STDOUT_FILENO, kLeavePlain, sizeof kLeavePlain - 1);
    // TCSAFLUSH: what was typed for the program, or answers still on their way, must not
    // reach the shell.
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &st.saved);
}

void enter()
{
    if (st.alt_screen)
        raw_write(STDOUT_FILENO, kEnterAlt, sizeof kEnterAlt - 1);
    else
        raw_write(STDOUT_FILENO, kEnterPlain, sizeof kEnterPlain - 1);
}

void take_again()
{
    if (!st.suspended) return;
    st.suspended = 0;
    st.active = 1;
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &st.raw);
    enter();
    st.repaint = 1;
    poke();
}

void on_end(int sig)
{
    give_back();
    ::_exit(128 + sig);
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
    { SIGINT,    on_end },
    { SIGTERM,   on_end },
    { SIGHUP,    on_end },
    { SIGQUIT,   on_end },
    { SIGTSTP,   on_stop },
    { SIGCONT,   on_continue },
    { SIGWINCH,  on_resize },
    { SIGSEGV,   on_crash },
    { SIGABRT,   on_crash },
    { SIGBUS,    on_crash },
    { SIGFPE,    on_crash },
    { SIGILL,    on_crash },
};
constexpr std::size_t kHandledCount = sizeof kHandled / sizeof kHandled[0];
static_assert(kHandledCount == 12);

// What each signal's disposition was before take: crashes are handed on to it, and
// shutdown puts it back.
struct sigaction previous[kHandledCount];

// Handlers run with every handled signal held off, so they never interleave.
void install(const Handled& h, struct sigaction* old)
{
    struct sigaction sa{};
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
        give_back();
        st.suspended = 1;
    }
    struct sigaction dfl{};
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
    give_back();
    for (std::size_t i = 0; i < kHandledCount; ++i) {
        if (kHandled[i].sig != sig) continue;
        struct sigaction next = previous[i];
        if (next.sa_handler == SIG_IGN) next.sa_handler = SIG_DFL;
        ::sigaction(sig, &next, nullptr);
    }
    // Held off until this handler returns, then delivered to the handler from before.
    ::raise(sig);
}

sigset_t ending_signals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT}) sigaddset(&set, sig);
    return set;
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
    sigset_t set = ending_signals(), old;
    ::sigprocmask(SIG_BLOCK, &set, &old);
    enter();
    ::sigprocmask(SIG_SETMASK, &old, nullptr);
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
    sigset_t set = ending_signals(), old;
    ::sigprocmask(SIG_BLOCK, &set, &old);
    st.suspended = 0;
    give_back();
    ::sigprocmask(SIG_SETMASK, &old, nullptr);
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
}

bool write_out(const char* data, std::size_t n, bool update)
{
    sigset_t set = ending_signals(), old;
    ::sigprocmask(SIG_BLOCK, &set, &old);
    bool ok = true;
    st.update_open = update ? 1 : 0;
    raw_write(STDOUT_FILENO, data, n, &ok);
    if (ok) st.update_open = 0;
    ::sigprocmask(SIG_SETMASK, &old, nullptr);
    return ok;
}

int wake_fd() { return st.wake[0]; }

void drain_wake()
{
    char buf[64];
    while (st.wake[0] >= 0 && ::read(st.wake[0], buf, sizeof buf) > 0) {
    }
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
