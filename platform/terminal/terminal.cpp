// SPDX-License-Identifier: BSD-2-Clause
// The terminal display.  It takes the terminal (raw mode, the alternate screen, the cursor
// hidden), asks what it can do, writes each frame as one diffed write, decodes keys while
// sleeping in poll, repaints on resizes and after a stop, and gives the terminal back exactly
// as found on every way out: the normal end, a fatal message, a signal, or the terminal
// going away.
#include "platform/terminal/terminal.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <string_view>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/pc/machine.h"
#include "platform/terminal/term_caps.h"
#include "platform/terminal/term_keys.h"
#include "platform/terminal/term_render.h"
#include "platform/terminal/term_sequences.h"
#include "platform/terminal/term_tmux.h"
#include "platform/terminal/term_tty.h"

namespace platform {
namespace {

constexpr int kHangUpExit = exit_for_signal(SIGHUP);

// How far the terminal may be behind, beyond its round trip, before frames are held back:
// three and a half vertical syncs, so a terminal that reads in bursts loses nothing.
constexpr int kMaxLagMs = 50;

// After this long without an answer a frame is written all the same.
constexpr int kPingGiveUpMs = 1000;

// Status queries kept track of at most; older ones are taken as lost.
constexpr std::size_t kMaxPings = 64;

// Whether the reader runs in an SSH session, as sshd says in the environment.
bool over_ssh()
{
    const char* connection = std::getenv("SSH_CONNECTION");
    return connection && *connection;
}

std::int64_t host_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(HostClock::now().time_since_epoch()).count();
}

class TerminalDisplay final : public Display {
public:
    bool open(std::string& error)
    {
        if (!has_terminal()) {
            error = over_ssh() ? kNoTerminalOverSsh : std::string(kNeedsTerminal) + " (" + kRunHeadless + ")";
            return false;
        }
        // A dumb terminal (Emacs's shell, a serial log) has no cursor moves and no colours.
        const char* term = std::getenv("TERM");
        if (term && std::string_view(term) == "dumb") {
            error = "this terminal (TERM=dumb) cannot move the cursor or show colours; run the reader "
                    "in one that can, or with --display headless";
            return false;
        }
        if (!tty::take(has_alternate_screen(term), error)) return false;
        update_size();
        const char* colorterm = std::getenv("COLORTERM");
        const char* tmux = std::getenv("TMUX");
        term_ = term ? term : "";
        colorterm_ = colorterm ? colorterm : "";
        in_tmux_ = tmux && *tmux;
        decoder_.set_f11_is_f1(shift_f1_is_f11(term));
        query_capabilities();
        return true;
    }

    ~TerminalDisplay() override { tty::shutdown(); }

    void present(const Frame& frame) override
    {
        last_ = frame;
        if (unshown_.empty()) unshown_ = unshown_font(frame);
        on(Event::kFrame);
        attend_signals();
        show();
    }

    bool real_time() const override { return true; }

    void wait(std::optional<HostClock::time_point> until, bool wake_on_key, Keystrokes& keys) override
    {
        keys.insert(keys.end(), early_keys_.begin(), early_keys_.end());
        early_keys_.clear();
        for (;;) {
            if (state_.hung_up) hang_up();
            attend_signals();
            if (wake_on_key && !keys.empty()) return;
            if (until && HostClock::now() >= *until) return;
            int timeout = until ? ms_until(*until) : -1;
            if (state_.frame == Latest::kPending && !ping_sent_.empty()) {
                // A frame held back waits for the terminal to catch up, or for the time
                // after which it is sent whatever the terminal says.
                int give_up = ms_until(ping_sent_.front() + std::chrono::milliseconds(kPingGiveUpMs));
                if (timeout < 0 || give_up < timeout) timeout = give_up;
            }
            std::int64_t esc = decoder_.deadline();
            if (esc >= 0) {
                int esc_wait = static_cast<int>(std::max<std::int64_t>(0, esc - host_ms()));
                if (timeout < 0 || esc_wait < timeout) timeout = esc_wait;
            }
            read_input(timeout, keys);
            // Answers that come after the start-up wait (a slow link) still count: once the
            // fencing one is in, they are used and the screen painted again.
            if (state_.link == Link::kAsking && !state_.hung_up && decoder_.replies().device_attributes) {
                base_rtt_ = HostClock::now() - queried_;
                on(Event::kAnswers);
            }
            if (state_.frame == Latest::kPending) show();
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
        // Said once, when the screen is the user's again: the alternate screen would lose it.
        if (!unshown_.empty()) std::fprintf(stderr, "quorv: %s\n", unshown_.c_str());
    }

private:
    // The display's state.  What it knows of the terminal (link):
    //   kAsking    the start-up questions are out and their fencing answer (DA1) is not in;
    //              frames are written as the environment and the answers so far say
    //   kAnswered  the answers are in; the terminal answers no status query
    //   kPinging   the answers are in, and each frame written ends with a status query
    //              whose answer tells how far behind the terminal is (behind)
    // Where the latest frame is (frame):
    //   kNone      none was presented yet
    //   kPending   it is not on the terminal yet: shown once the terminal has caught up
    //   kShown     it is on the terminal
    // And whether the terminal went away (hung_up): the next wait ends the program.
    enum class Link { kAsking, kAnswered, kPinging };
    enum class Latest { kNone, kPending, kShown };
    struct State {
        Link link = Link::kAsking;
        Latest frame = Latest::kNone;
        bool hung_up = false;
    };
    enum class Event {
        kFrame,    // a frame was presented
        kRepaint,  // the terminal was resized, or taken back after a stop: the frame again
        kAnswers,  // the start-up answers are in, or their wait is over
        kDrawn,    // the latest frame was written
        kHangUp,   // nothing more will come from the terminal
    };

    // Every change of state_, and what goes with it.
    void on(Event e)
    {
        switch (e) {
        case Event::kFrame: state_.frame = Latest::kPending; break;
        case Event::kRepaint:
            if (state_.frame != Latest::kNone) state_.frame = Latest::kPending;
            break;
        case Event::kAnswers: {
            const TermReplies& r = decoder_.replies();
            use_answers(r);
            if (r.device_attributes)
                state_.link = status_reports_supported(r) ? Link::kPinging : Link::kAnswered;
            answers_seen_ = r.status_reports;
            if (state_.frame != Latest::kNone) state_.frame = Latest::kPending;
            break;
        }
        case Event::kDrawn: state_.frame = Latest::kShown; break;
        case Event::kHangUp: state_.hung_up = true; break;
        }
    }

    // Sends the capability queries and reads until the fencing answer comes or the time is
    // up; keys typed meanwhile are kept for the first wait.  The time the answers took is
    // the terminal's round trip with nothing queued: the measure of how far behind it is later.
    // Inside tmux, tmux's own client is asked meanwhile what it knows of the terminal outside.
    void query_capabilities()
    {
        queried_ = HostClock::now();
        TmuxQuery tmux;
        bool asked_tmux = ask_tmux_for_rgb(term_.c_str(), colorterm_.c_str(), in_tmux_) && tmux.start();
        tty::write_out(capability_query(term_.c_str(), colorterm_.c_str()));
        auto until = queried_ + std::chrono::milliseconds(kQueryTimeoutMs);
        while (!state_.hung_up && !decoder_.replies().device_attributes && HostClock::now() < until)
            read_input(ms_until(until), early_keys_);
        base_rtt_ = HostClock::now() - queried_;
        if (asked_tmux) outer_rgb_ = tmux_features_have_rgb(tmux.finish(ms_until(until)));
        on(Event::kAnswers);
    }

    // The renderer and the way out set as the answers so far say.
    void use_answers(const TermReplies& r)
    {
        renderer_.set_sync(sync_output_supported(r));
        ColourChoice colours = choose_colours(term_.c_str(), colorterm_.c_str(), r, in_tmux_, outer_rgb_);
        renderer_.set_mode(colours.mode);
        renderer_.set_palette(colours.palette);
        tty::set_palette_restore(palette_restore(colours.palette, r));
    }

    // Where the terminal answers status reports, each frame written ends with one.  The
    // answers come back in order once the terminal has taken in everything before them, so
    // the oldest one not yet answered tells how far behind the terminal is.
    bool behind() const
    {
        if (state_.link != Link::kPinging || ping_sent_.empty()) return false;
        auto age = HostClock::now() - ping_sent_.front();
        // A terminal that stopped answering is written to now and then all the same.
        if (age >= std::chrono::milliseconds(kPingGiveUpMs)) return false;
        return age > base_rtt_ + std::chrono::milliseconds(kMaxLagMs);
    }

    void note_answers()
    {
        int answered = decoder_.replies().status_reports;
        for (; answers_seen_ < answered; ++answers_seen_) {
            if (ping_sent_.empty()) continue;
            base_rtt_ = std::min(base_rtt_, HostClock::now() - ping_sent_.front());
            ping_sent_.pop_front();
        }
        tty::set_answers_due(static_cast<int>(ping_sent_.size()));
    }

    // Shows the latest frame unless the terminal is behind: then it waits, and whatever is
    // the latest frame once the terminal has caught up is shown instead.  Frames are dropped,
    // not delayed, so every effect keeps its time and a key is answered at once.
    void show()
    {
        if (state_.frame == Latest::kNone || behind()) return;
        on(Event::kDrawn);
        draw();
    }

    // One poll for input or a signal's wake-up, up to timeout_ms (-1: no limit).
    void read_input(int timeout_ms, Keystrokes& keys)
    {
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {tty::wake_fd(), POLLIN, 0}};
        int r = ::poll(fds, 2, timeout_ms);
        if (r < 0 && errno != EINTR) {
            on(Event::kHangUp);
            return;
        }
        if (r > 0 && (fds[1].revents & POLLIN)) tty::drain_wake();
        if (r > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            char buf[4096];
            ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
                on(Event::kHangUp);
                return;
            }
            if (n > 0) decoder_.feed(buf, static_cast<std::size_t>(n), host_ms(), keys);
        }
        decoder_.expire(host_ms(), keys);
        note_answers();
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
        if (!resized && !repaint) return;
        on(Event::kRepaint);
        if (state_.frame == Latest::kPending) show();
    }

    void update_size()
    {
        winsize ws{};
        if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0)
            renderer_.set_size(ws.ws_col, ws.ws_row);
        else
            renderer_.set_size(kTextColumns, kTextRows);  // unknown: taken as the screen's own
    }

    void draw()
    {
        out_.clear();
        renderer_.render(last_, out_);
        if (out_.empty()) return;
        bool update = renderer_.sync();
        if (state_.link == Link::kPinging) {
            out_ += seq::kStatusQuery;
            ping_sent_.push_back(HostClock::now());
            if (ping_sent_.size() > kMaxPings) ping_sent_.pop_front();
            tty::set_answers_due(static_cast<int>(ping_sent_.size()));
        }
        tty::write_out(out_, update);
    }

    TermRenderer renderer_;
    KeyDecoder decoder_;
    std::string term_, colorterm_;
    bool in_tmux_ = false;
    bool outer_rgb_ = false;  // tmux says the terminal it is attached to takes 24-bit colour
    HostClock::time_point queried_;
    State state_;
    std::string unshown_;  // what the terminal could not show of a font, the first time
    std::deque<HostClock::time_point> ping_sent_;  // status queries not yet answered
    int answers_seen_ = 0;
    HostClock::duration base_rtt_{};  // the quickest round trip seen
    Keystrokes early_keys_;
    Frame last_;
    std::string out_;
};

}  // namespace

bool has_terminal() { return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO); }

std::unique_ptr<Display> open_terminal_display(std::string& error)
{
    auto d = std::make_unique<TerminalDisplay>();
    if (!d->open(error)) return nullptr;
    return d;
}

}  // namespace platform
