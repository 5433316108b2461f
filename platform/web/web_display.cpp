// SPDX-License-Identifier: BSD-2-Clause
// The browser's display.  The program runs on the page's one thread, so every wait gives the
// browser back its turn: the wait is an asynchronous import of the page (display.js) that
// ASYNCIFY unwinds the program's stack for, and that a timer or a key resumes.  While the
// reader waits for a key and nothing on screen blinks, no timer is set at all: the page does
// nothing until a key comes.
//
// The host clock reads the page's clock at the moment the page last resumed the program
// (display.js), so the display and the machine read the same time within one turn: a key
// noted at the time the machine takes it is taken at exactly that virtual time, and a
// headless run of the noted keys shows the same frames at the same times.  The page's clock
// is the wall clock, except that it jumps ahead at once while start-up keys are typed
// (virtual time runs free) and stands still while the program waits for the data file (the
// wait costs no virtual time): either way the run is the one the noted keys give.
#include "platform/web/web_display.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <emscripten.h>
#include <string>
#include <vector>

#include "platform/pc/machine.h"
#include "platform/picture/raster.h"
#include "platform/web/web_keys.h"

extern "C" {
// The page's side (display.js).
// flags: 1 a key ends the wait; 2 besides, the reader waits with its screen at rest.
void quorv_page_wait(double until_ms, int flags);
void quorv_page_jump(double to_ms);
double quorv_page_real_now();
int quorv_page_data_pending();
void quorv_page_await_data();
void quorv_page_show(const std::uint32_t* pixels, double index, double time_ns, int width);
void quorv_page_key_taken(double time_ns, int code);
void quorv_page_start();
int quorv_page_give_way();
}

namespace platform {
namespace {

class WebDisplay;
WebDisplay* the_display = nullptr;

// The host clock's time in the page's terms: the milliseconds of performance.now().
double page_ms(HostClock::time_point t)
{
    return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count();
}

// While start-up keys fly, the browser gets a turn this often (milliseconds of the wall
// clock), so the page stays alive however long the road.
constexpr double kFlightTurnMs = 50;

class WebDisplay final : public Display {
public:
    explicit WebDisplay(const WebPageSetup& setup)
        : pixels_(kPicturePixels), start_keys_(setup.start_keys.begin(), setup.start_keys.end()),
          at_rest_(setup.at_rest), await_data_(setup.await_data)
    {
        the_display = this;
    }
    ~WebDisplay() override { the_display = nullptr; }

    void present(const Frame& frame) override
    {
        last_ = frame;
        have_frame_ = true;
        if (flying_) return;  // drawn once the road has arrived
        // A frame shown right after another, with no wait between, first lets the browser
        // paint the one before.
        if (!yielded_) quorv_page_wait(0.0, false);
        yielded_ = false;
        draw(blink_phase_of(frame));
    }

    bool real_time() const override { return true; }

    void wait(std::optional<HostClock::time_point> until, bool wake_on_key, Keystrokes& keys) override
    {
        // The machine waits without a key only to let the wall clock catch up with a vertical
        // sync that is due, so `until` is exactly where the virtual clock stands on the host's.
        give_way_if_asked();
        if (!wake_on_key && until) origin_ = *until - std::chrono::nanoseconds(machine_now());
        if (!flying_ && wake_on_key && !start_keys_.empty() && !machine_frame_pending()) {
            flying_ = true;
            typed_.clear();
        }
        if (flying_ && fly(until, wake_on_key, keys)) return;
        for (;;) {
            if (take_keys(keys, wake_on_key) && wake_on_key) return;
            bool still = wake_on_key && !machine_frame_pending();
            if (still && at_rest_) at_rest_(last_, WebRest::kStill);
            HostClock::time_point now = HostClock::now();
            if (until && now >= *until) return;
            std::optional<HostClock::time_point> wake = until;
            std::optional<HostClock::time_point> edge = cursor_edge();
            if (edge && (!wake || *edge < *wake)) wake = edge;
            quorv_page_wait(wake ? page_ms(*wake) : -1.0, (wake_on_key ? 1 : 0) | (still ? 2 : 0));
            give_way_if_asked();
            yielded_ = true;
            if (edge && HostClock::now() >= *edge) draw(cursor_phase_now());
        }
    }

    // The machine's keyboard buffer took the key: it goes in the page's log of keys, which a
    // headless run replays, so a key the full buffer lost is not noted.
    void key_kept(BiosCode code) override { quorv_page_key_taken(static_cast<double>(taken_at_), code); }

    // The page has the data file, or knows it will not come, before the program opens it.
    void await_file(const char* /*name*/) override
    {
        if (!await_data_) return;
        while (quorv_page_data_pending()) {
            give_way_if_asked();
            quorv_page_await_data();
        }
        give_way_if_asked();
        yielded_ = true;
    }

    // The machine has presented the final state already; the page keeps showing it.
    void close(const Frame& last) override
    {
        if (flying_) {
            flying_ = false;
            last_ = last;
            have_frame_ = true;
            draw(blink_phase_of(last));
        }
        if (!have_frame_) present(last);
        if (at_rest_) at_rest_(last_, WebRest::kEnded);
    }

    // A key pressed in the page, or repeated while it is held (KeyboardEvent.repeat), while
    // the program sleeps.  While the page is on its way to a linked article, the user's keys
    // are not taken: the road is the start-up keys'.
    WebKey key(const char* key, const char* code, int modifiers)
    {
        WebKey k = web_key(key, code, modifiers & 1, modifiers & 2, modifiers & 4, modifiers & 8);
        if (flying_ || !start_keys_.empty()) return k;
        type(k, (modifiers & 16) != 0);
        return k;
    }

    const Frame& last() const { return last_; }

private:
    // The page has opened something else to show: this run ends here, at a wait.
    static void give_way_if_asked()
    {
        if (quorv_page_give_way()) throw WebGiveWay{};
    }

    // A key for the machine; a repeat enters its buffer only when it is empty.
    void type(const WebKey& k, bool repeat = false)
    {
        if (k.code != 0 && typed_.size() < kTypedLimit) typed_.push_back({k.code, repeat});
    }

    // A wait while the start-up keys fly: the clock jumps to where the machine waits for,
    // a change is presented before the screen is read, and each key wait with the screen
    // at rest takes the next key.  False once the road has arrived: the reader waits
    // after the last key, the picture is drawn and real time goes on from here.
    bool fly(std::optional<HostClock::time_point> until, bool wake_on_key, Keystrokes& keys)
    {
        if (quorv_page_real_now() - last_turn_ms_ >= kFlightTurnMs) {
            quorv_page_wait(0.0, false);
            last_turn_ms_ = quorv_page_real_now();
        }
        if (until && (!wake_on_key || machine_frame_pending())) {
            quorv_page_jump(page_ms(*until));
            return true;
        }
        if (at_rest_) at_rest_(last_, start_keys_.empty() ? WebRest::kStill : WebRest::kFlying);
        if (!start_keys_.empty()) {
            std::string next = start_keys_.front();
            start_keys_.pop_front();
            type(web_key(next, next, false, false, false, false));
            take_keys(keys, true);
            return true;
        }
        flying_ = false;
        yielded_ = true;
        if (have_frame_) draw(blink_phase_of(last_));
        return false;
    }

    // Hands the keys typed so far to the machine; true when there were any.  Those it keeps
    // (key_kept) are noted with the virtual time at which it takes them (for a key wait, the
    // wall clock's time, where the machine's clock jumps to when the wait ends).
    bool take_keys(Keystrokes& keys, bool key_wait)
    {
        if (typed_.empty()) return false;
        taken_at_ = machine_now();
        if (key_wait && origin_)
            taken_at_ =
                std::max(taken_at_, static_cast<Nanos>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                           HostClock::now() - *origin_)
                                                           .count()));
        keys.insert(keys.end(), typed_.begin(), typed_.end());
        typed_.clear();
        return true;
    }

    // While a frame with a visible cursor stays on screen, the cursor blinks on: the host
    // time of its next turn.
    std::optional<HostClock::time_point> cursor_edge() const
    {
        if (!have_frame_ || !last_.cursor_visible || !origin_) return std::nullopt;
        return *origin_ + std::chrono::nanoseconds(*next_blink_edge(last_, virtual_now()));
    }

    BlinkPhase cursor_phase_now() const
    {
        return {last_.blink_shown, blink_phase_at(virtual_now()).cursor_shown};
    }

    Nanos virtual_now() const
    {
        return std::max(
            last_.time,
            static_cast<Nanos>(
                std::chrono::duration_cast<std::chrono::nanoseconds>(HostClock::now() - *origin_).count()));
    }

    void draw(BlinkPhase phase)
    {
        raster_rgba(last_, phase, pixels_.data());
        quorv_page_show(pixels_.data(), static_cast<double>(last_.index), static_cast<double>(last_.time),
                        picture_width(last_));
    }

    // Keys typed faster than the machine takes them wait here; the machine's own buffer
    // decides which it keeps, and this only bounds the memory a stuck key could take.
    static constexpr std::size_t kTypedLimit = 64;

    std::vector<std::uint32_t> pixels_;
    std::deque<std::string> start_keys_;
    void (*at_rest_)(const Frame&, WebRest);
    bool await_data_;
    bool flying_ = false;
    double last_turn_ms_ = 0;
    Frame last_;
    bool have_frame_ = false;
    bool yielded_ = true;
    std::optional<HostClock::time_point> origin_;  // the host time of virtual time 0
    Nanos taken_at_ = 0;                           // when the machine takes the keys handed last
    Keystrokes typed_;
};

}  // namespace

std::unique_ptr<Display> open_web_display(const WebPageSetup& setup)
{
    auto display = std::make_unique<WebDisplay>(setup);
    quorv_page_start();
    return display;
}

}  // namespace platform

// Called by the page.
extern "C" {

// A keydown or an on-screen key: modifiers are 1 Shift, 2 Ctrl, 4 Alt, 8 Meta, and 16 for
// a held key's repeat (KeyboardEvent.repeat).  Returns 1 when the machine will get a key for
// it, plus 2 when the page should keep it from the browser.
EMSCRIPTEN_KEEPALIVE int quorv_web_key(const char* key, const char* code, int modifiers)
{
    if (!platform::the_display) return 0;
    platform::WebKey k = platform::the_display->key(key, code, modifiers);
    return (k.code != 0 ? 1 : 0) | (k.keep ? 2 : 0);
}

// The frame on the canvas, for the page's tests: its cells (kRowBytes a row), 16 colours
// (6-bit R, G, B) and row count.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* quorv_web_frame_cells()
{
    return platform::the_display ? platform::the_display->last().cells : nullptr;
}
EMSCRIPTEN_KEEPALIVE const std::uint8_t* quorv_web_frame_palette()
{
    return platform::the_display ? &platform::the_display->last().palette[0][0] : nullptr;
}
EMSCRIPTEN_KEEPALIVE int quorv_web_frame_rows()
{
    return platform::the_display ? platform::the_display->last().rows : 0;
}
}
