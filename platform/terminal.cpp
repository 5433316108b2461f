// The terminal display.  It takes the terminal into raw mode and the alternate screen with
// the cursor hidden, writes each frame as one diffed write, decodes keys, and gives the
// terminal back exactly as found on every way out: the normal end, a fatal message, a
// signal, or the terminal going away.
#include "platform/terminal.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/cp437.h"
#include "platform/term_keys.h"
#include "platform/term_render.h"

namespace platform {
namespace {

constexpr char kEnter[] = "\x1b[?1049h\x1b[?25l\x1b[0m\x1b[2J";
// Leave the alternate screen, reset colours and attributes, show the cursor.
constexpr char kLeave[] = "\x1b[0m\x1b[?1049l\x1b[?25h";

// What the signal handlers need, kept where they can reach it without locks.
struct TtyState {
    volatile sig_atomic_t active = 0;
    termios saved{};
    int wake_pipe[2] = {-1, -1};
};
TtyState tty;

void write_all(int fd, const char* p, std::size_t n)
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
            return;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

// Async-signal-safe: restores the terminal as it was found.
void restore_tty()
{
    if (!tty.active) return;
    tty.active = 0;
    write_all(STDOUT_FILENO, kLeave, sizeof kLeave - 1);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &tty.saved);
}

void on_fatal_signal(int sig)
{
    restore_tty();
    ::_exit(128 + sig);
}

void on_winch(int)
{
    int saved = errno;
    if (tty.wake_pipe[1] >= 0) {
        char c = 'w';
        [[maybe_unused]] ssize_t r = ::write(tty.wake_pipe[1], &c, 1);
    }
    errno = saved;
}

void install_handler(int sig, void (*handler)(int))
{
    struct sigaction sa{};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    ::sigaction(sig, &sa, nullptr);
}

std::int64_t host_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(HostClock::now().time_since_epoch()).count();
}

ColourMode detect_colour_mode()
{
    const char* ct = std::getenv("COLORTERM");
    const char* term = std::getenv("TERM");
    std::string t = term ? term : "";
    if (ct && (std::strcmp(ct, "truecolor") == 0 || std::strcmp(ct, "24bit") == 0)) return ColourMode::kTrueColour;
    if (t == "linux" || t == "vt100" || t == "vt220" || t == "ansi" || t == "cons25") return ColourMode::k16;
    if (t.find("256color") != std::string::npos) return ColourMode::k256;
    return ColourMode::kTrueColour;
}

class TerminalDisplay final : public Display {
public:
    bool open(std::string& error)
    {
        if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
            error = "quorv needs an interactive terminal; set QUORV_DISPLAY=headless for automation";
            return false;
        }
        if (::tcgetattr(STDIN_FILENO, &tty.saved) != 0) {
            error = std::string("cannot read the terminal's settings: ") + std::strerror(errno);
            return false;
        }
        if (::pipe(tty.wake_pipe) != 0) {
            error = std::string("cannot create a pipe: ") + std::strerror(errno);
            return false;
        }
        for (int fd : tty.wake_pipe) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        termios raw = tty.saved;
        // Raw input, but Ctrl+C and friends still raise their signals.
        raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
        raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        raw.c_cflag |= CS8;
        raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
        raw.c_lflag |= ISIG;
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tty.active = 1;
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) install_handler(sig, on_fatal_signal);
        install_handler(SIGWINCH, on_winch);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
        renderer_.set_mode(detect_colour_mode());
        update_size();
        write_all(STDOUT_FILENO, kEnter, sizeof kEnter - 1);
        return true;
    }

    ~TerminalDisplay() override
    {
        restore_tty();
        for (int& fd : tty.wake_pipe) {
            if (fd >= 0) ::close(fd);
            fd = -1;
        }
    }

    void present(const Frame& frame) override
    {
        last_ = frame;
        cells_.assign(frame.cells, frame.cells + frame.rows * 160);
        last_.cells = cells_.data();
        have_frame_ = true;
        draw();
    }

    bool real_time() const override { return true; }

    void wait(std::optional<HostClock::time_point> until, bool wake_on_key,
              std::deque<std::uint8_t>& keys) override
    {
        for (;;) {
            if (wake_on_key && !keys.empty()) return;
            auto now = HostClock::now();
            if (until && now >= *until) return;
            int timeout = -1;
            if (until)
                timeout = static_cast<int>(
                    std::chrono::ceil<std::chrono::milliseconds>(*until - now).count());
            std::int64_t esc_deadline = decoder_.deadline();
            if (esc_deadline >= 0) {
                int esc_wait = static_cast<int>(std::max<std::int64_t>(0, esc_deadline - host_ms()));
                if (timeout < 0 || esc_wait < timeout) timeout = esc_wait;
            }
            pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {tty.wake_pipe[0], POLLIN, 0}};
            int r = ::poll(fds, 2, timeout);
            if (r < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (fds[1].revents & POLLIN) {
                char drain[64];
                while (::read(tty.wake_pipe[0], drain, sizeof drain) > 0) {
                }
                update_size();
                if (have_frame_) draw();
            }
            if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
                char buf[4096];
                ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
                if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
                    // The terminal has gone away: nothing more can be read.
                    restore_tty();
                    ::_exit(129);
                }
                if (n > 0) decoder_.feed(buf, static_cast<std::size_t>(n), host_ms(), keys);
            }
            decoder_.expire(host_ms(), keys);
        }
    }

    void close(const Frame& last) override
    {
        restore_tty();
        // Rows of the final screen that hold something stay readable on the normal screen.
        std::string out;
        for (int y = 0; y < last.rows; ++y) {
            const std::uint8_t* row = last.cells + y * 160;
            int end = 80;
            while (end > 0 && (row[(end - 1) * 2] == 0x20 || row[(end - 1) * 2] == 0x00 || row[(end - 1) * 2] == 0xFF))
                --end;
            if (end == 0) continue;
            std::string cur;
            char glyph[4];
            for (int x = 0; x < end; ++x) {
                std::uint8_t attr = row[x * 2 + 1];
                std::string sgr = "\x1b[0;" + sgr_colour(renderer_.mode(), last.palette[attr & 0x0F], false) + ";" +
                                  sgr_colour(renderer_.mode(), last.palette[(attr >> 4) & 7], true) + "m";
                if (sgr != cur) {
                    out += sgr;
                    cur = sgr;
                }
                out.append(glyph, static_cast<std::size_t>(cp437_to_utf8(row[x * 2], glyph)));
            }
            out += "\x1b[0m\r\n";
        }
        write_all(STDOUT_FILENO, out.data(), out.size());
    }

private:
    void update_size()
    {
        winsize ws{};
        if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0)
            renderer_.set_size(ws.ws_col, ws.ws_row);
        else
            renderer_.set_size(80, 25);
    }

    void draw()
    {
        out_.clear();
        renderer_.render(last_, out_);
        if (!out_.empty()) write_all(STDOUT_FILENO, out_.data(), out_.size());
    }

    TermRenderer renderer_;
    KeyDecoder decoder_;
    Frame last_;
    std::vector<std::uint8_t> cells_;
    bool have_frame_ = false;
    std::string out_;
};

}  // namespace

std::unique_ptr<Display> open_terminal_display(std::string& error)
{
    auto d = std::make_unique<TerminalDisplay>();
    if (!d->open(error)) return nullptr;
    return d;
}

}  // namespace platform
