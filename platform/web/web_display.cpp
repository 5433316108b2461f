// SPDX-License-Identifier: BSD-2-Clause
// The browser's display.  The program runs on the page's one thread, so every wait gives the
// browser back its turn: the wait is an asynchronous import of the page (display.js) that
// ASYNCIFY unwinds the program's stack for, and that a timer or a key resumes.  While the
// reader waits for a key and nothing on screen blinks, no timer is set at all: the page does
// nothing until a key comes.
//
// The host clock reads the moment the page last resumed the program (display.js), so the
// display and the machine read the same time within one turn: a key noted at the time the
// machine takes it is taken at exactly that virtual time, and a headless run of the noted
// keys shows the same frames at the same times.
#include "platform/web/web_display.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <emscripten.h>
#include <vector>

#include "platform/pc/machine.h"
#include "platform/picture/raster.h"
#include "platform/picture/sharp_scale.h"
#include "platform/web/web_keys.h"

extern "C" {
// The page's side (display.js).
void quorv_page_wait(double until_ms, int wake_on_key);
void quorv_page_show(const std::uint32_t* pixels, double index, double time_ns);
void quorv_page_key_taken(double time_ns, int code);
void quorv_page_start();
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

class WebDisplay final : public Display {
public:
    WebDisplay() : pixels_(kPicturePixels) { the_display = this; }
    ~WebDisplay() override { the_display = nullptr; }

    void present(const Frame& frame) override
    {
        // A frame shown right after another, with no wait between, first lets the browser
        // paint the one before.
        if (!yielded_) quorv_page_wait(0.0, false);
        yielded_ = false;
        last_ = frame;
        have_frame_ = true;
        draw(blink_phase_of(frame));
    }

    bool real_time() const override { return true; }

    void wait(std::optional<HostClock::time_point> until, bool wake_on_key, Keystrokes& keys) override
    {
        // The machine waits without a key only to let the wall clock catch up with a vertical
        // sync that is due, so `until` is exactly where the virtual clock stands on the host's.
        if (!wake_on_key && until) origin_ = *until - std::chrono::nanoseconds(machine_now());
        for (;;) {
            if (take_keys(keys, wake_on_key) && wake_on_key) return;
            HostClock::time_point now = HostClock::now();
            if (until && now >= *until) return;
            std::optional<HostClock::time_point> wake = until;
            std::optional<HostClock::time_point> edge = cursor_edge();
            if (edge && (!wake || *edge < *wake)) wake = edge;
            quorv_page_wait(wake ? page_ms(*wake) : -1.0, wake_on_key ? 1 : 0);
            yielded_ = true;
            if (edge && HostClock::now() >= *edge) draw(cursor_phase_now());
        }
    }

    // The machine's keyboard buffer took the key: it goes in the page's log of keys, which a
    // headless run replays, so a key the full buffer lost is not noted.
    void key_kept(BiosCode code) override { quorv_page_key_taken(static_cast<double>(taken_at_), code); }

    // The machine has presented the final state already; the page keeps showing it.
    void close(const Frame& last) override
    {
        if (!have_frame_) present(last);
    }

    // A key pressed in the page, while the program sleeps.
    WebKey key(const char* key, const char* code, int modifiers)
    {
        WebKey k = web_key(key, code, modifiers & 1, modifiers & 2, modifiers & 4, modifiers & 8);
        if (k.code != 0 && typed_.size() < kTypedLimit) typed_.push_back({k.code});
        return k;
    }

    const Frame& last() const { return last_; }

private:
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
        quorv_page_show(pixels_.data(), static_cast<double>(last_.index), static_cast<double>(last_.time));
    }

    // Keys typed faster than the machine takes them wait here; the machine's own buffer
    // decides which it keeps, and this only bounds the memory a stuck key could take.
    static constexpr std::size_t kTypedLimit = 64;

    std::vector<std::uint32_t> pixels_;
    Frame last_;
    bool have_frame_ = false;
    bool yielded_ = true;
    std::optional<HostClock::time_point> origin_;  // the host time of virtual time 0
    Nanos taken_at_ = 0;                           // when the machine takes the keys handed last
    Keystrokes typed_;
};

}  // namespace

std::unique_ptr<Display> open_web_display()
{
    auto display = std::make_unique<WebDisplay>();
    quorv_page_start();
    return display;
}

}  // namespace platform

// Called by the page.
extern "C" {

// A keydown or an on-screen key: modifiers are 1 Shift, 2 Ctrl, 4 Alt, 8 Meta.  Returns
// 1 when the machine will get a key for it, plus 2 when the page should keep it from the
// browser.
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
// Where the picture stands in a target of width x height device pixels, at aspect_w:aspect_h
// (0:0 for square pixels): whole, width, height, x, y as sharp_fit gives them.
EMSCRIPTEN_KEEPALIVE const int* quorv_web_fit(int width, int height, int aspect_w, int aspect_h)
{
    static int fit[5];
    platform::SharpFit f = platform::sharp_fit(platform::kPictureWidth, platform::kPictureHeight, width,
                                               height, aspect_w, aspect_h);
    fit[0] = f.whole;
    fit[1] = f.width;
    fit[2] = f.height;
    fit[3] = f.x;
    fit[4] = f.y;
    return fit;
}

EMSCRIPTEN_KEEPALIVE int quorv_web_frame_rows()
{
    return platform::the_display ? platform::the_display->last().rows : 0;
}
}
