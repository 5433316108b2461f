// The terminal display.  It takes the terminal (raw mode, the alternate screen, the cursor
// hidden), asks what it can do, writes each frame as one diffed write, decodes keys while
// sleeping in poll, repaints on resizes and after a stop, and gives the terminal back exactly
// as found on every way out: the normal end, a fatal message, a signal, or the terminal
// going away.
#include "platform/terminal.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <poll.h>
#include <string_view>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/machine.h"
#include "platform/term_caps.h"
#include "platform/term_keys.h"
#include "platform/term_render.h"
#include "platform/term_tty.h"

namespace platform {
namespace {

constexpr int kHangUpExit = 129;

std::int64_t host_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(HostClock::now().time_since_epoch()).count();
}

int ms_until(HostClock::time_point t)
{
    auto left = std::chrono::ceil<std::chrono::milliseconds>(t - HostClock::now()).count();
    return left < 0 ? 0 : static_cast<int>(std::min<std::int64_t>(left, 1 << 30));
}

class TerminalDisplay final : public Display {
public:
    bool open(std::string& error)
    {
        if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
            error = "the reader needs an interactive terminal on standard input and output "
                    "(for automation, run it with --display headless or QUORV_DISPLAY=headless)";
            return false;
        }
        // A dumb terminal (Emacs's shell, a serial log) has no cursor moves and no colours.
        const char* term = std::getenv("TERM");
        if (term && std::string_view(term) == "dumb") {
            error = "this terminal (TERM=dumb) cannot move the cursor or show colours; run the reader "
                    "in one that can, or with --display headless";
            return false;
        }
        if (!tty::take(has_alternate_screen(std::getenv("TERM")), error)) return false;
        renderer_.set_mode(colour_mode_for(std::getenv("TERM"), std::getenv("COLORTERM")));
        update_size();
        query_capabilities();
        return true;
    }

    ~TerminalDisplay() override { tty::shutdown(); }

    void present(const Frame& frame) override
    {
        last_ = frame;
        have_frame_ = true;
        attend_signals();
        draw();
    }

    bool real_time() const override { return true; }

    void wait(std::optional<HostClock::time_point> until, bool wake_on_key,
              std::deque<std::uint8_t>& keys) override
    {
        keys.insert(keys.end(), early_keys_.begin(), early_keys_.end());
        early_keys_.clear();
        for (;;) {
            if (hung_up_) hang_up();
            attend_signals();
            if (wake_on_key && !keys.empty()) return;
            if (until && HostClock::now() >= *until) return;
            int timeout = until ? ms_until(*until) : -1;
            std::int64_t esc = decoder_.deadline();
            if (esc >= 0) {
                int esc_wait = static_cast<int>(std::max<std::int64_t>(0, esc - host_ms()));
                if (timeout < 0 || esc_wait < timeout) timeout = esc_wait;
            }
            read_input(timeout, keys);
        }
    }

    void close(const Frame& last) override
    {
        tty::release();
        // Rows of the final screen that hold something stay readable on the normal screen.
        std::string out;
        render_final_rows(last, renderer_.mode(), out);
        tty::write_out(out);
        tty::shutdown();
    }

private:
    // Sends the capability queries and reads until the fencing answer comes or the time is
    // up; keys typed meanwhile are kept for the first wait.
    void query_capabilities()
    {
        tty::write_out(kCapabilityQuery, sizeof kCapabilityQuery - 1);
        auto until = HostClock::now() + std::chrono::milliseconds(kQueryTimeoutMs);
        while (!hung_up_ && !decoder_.replies().device_attributes && HostClock::now() < until)
            read_input(ms_until(until), early_keys_);
        bool sync = sync_output_supported(decoder_.replies());
        renderer_.set_sync(sync);
        tty::set_sync(sync);
    }

    // One poll for input or a signal's wake-up, up to timeout_ms (-1: no limit).
    void read_input(int timeout_ms, std::deque<std::uint8_t>& keys)
    {
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {tty::wake_fd(), POLLIN, 0}};
        int r = ::poll(fds, 2, timeout_ms);
        if (r < 0 && errno != EINTR) {
            hung_up_ = true;
            return;
        }
        if (r > 0 && (fds[1].revents & POLLIN)) tty::drain_wake();
        if (r > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            char buf[4096];
            ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
                hung_up_ = true;  // nothing more will come from this terminal
                return;
            }
            if (n > 0) decoder_.feed(buf, static_cast<std::size_t>(n), host_ms(), keys);
        }
        decoder_.expire(host_ms(), keys);
    }

    [[noreturn]] void hang_up()
    {
        tty::shutdown();
        throw ProgramExit{kHangUpExit};
    }

    // Resizes and returns from a stop, noted by the signal handlers: repaint at once.
    void attend_signals()
    {
        bool resized = tty::take_resized();
        bool repaint = tty::take_repaint();
        if (resized) update_size();
        if (repaint) renderer_.invalidate();
        if ((resized || repaint) && have_frame_) draw();
    }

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
        if (!out_.empty()) tty::write_out(out_);
    }

    TermRenderer renderer_;
    KeyDecoder decoder_;
    std::deque<std::uint8_t> early_keys_;
    bool hung_up_ = false;
    Frame last_;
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
