// SPDX-License-Identifier: BSD-2-Clause
// Presentation: frames go to the display only at a vertical sync, only when something
// visible changed, and with the state the monitor would have scanned out; scripted keys
// arrive at their moments.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/pc/key_script.h"
#include "platform/pc/machine.h"
#include "platform/pc/services.h"
#include "tests/support/read_codes.h"
#include "tests/support/test_machine.h"

using namespace testing_support;
using platform::kFrameNs;
using platform::kVsyncStartNs;
using platform::machine_now;

namespace {

TEST(Presentation, FramesOnlyAtVerticalSyncAndOnlyOnChange)
{
    FrameLog log;
    start_machine({.log = &log});
    text_buffer[0] = 'A';
    delay_ms(100);  // seven vertical syncs pass; only the first has a change to show
    ASSERT_EQ(log.frames.size(), 1u);
    EXPECT_EQ(log.frames[0].time, kVsyncStartNs);
    EXPECT_EQ(log.frames[0].ch(0, 0), 'A');

    text_buffer[0] = 'B';
    text_buffer[0] = 'C';  // changes between two syncs are never seen
    delay_ms(15);
    ASSERT_EQ(log.frames.size(), 2u);
    EXPECT_EQ(log.frames[1].ch(0, 0), 'C');
    EXPECT_EQ(log.frames[1].time % kFrameNs, kVsyncStartNs);
}

TEST(Presentation, PaletteChangesAndTheVisibleCursorAreChanges)
{
    FrameLog log;
    start_machine({.log = &log});
    delay_ms(15);
    std::size_t n = log.frames.size();
    std::uint8_t dac[kDacBytes];
    dac_read_all(dac);
    dac[7 * 3] = 10;  // light grey's red component
    dac_write_all(dac);
    delay_ms(15);
    ASSERT_EQ(log.frames.size(), n + 1);
    EXPECT_EQ(log.frames.back().palette[7][0], 10);
    // Colour 6 shows DAC entry 20 and colour 8 entry 56.
    EXPECT_EQ(log.frames.back().palette[6][1], 21);
    EXPECT_EQ(log.frames.back().palette[8][0], 21);

    con_cursor(0);
    delay_ms(15);
    ASSERT_EQ(log.frames.size(), n + 2);
    EXPECT_FALSE(log.frames.back().cursor_visible);
    vid_set_cursor(0, 5, 5);  // a hidden cursor's moves show nothing
    delay_ms(15);
    EXPECT_EQ(log.frames.size(), n + 2);
}

TEST(Presentation, BlinkingCellsFlipEverySixteenFrames)
{
    FrameLog log;
    start_machine({.log = &log});
    delay_ms(15);
    std::size_t n = log.frames.size();
    delay_ms(1000);
    EXPECT_EQ(log.frames.size(), n);  // nothing blinks: nothing to present
    text_buffer[1] = 0x87;
    delay_ms(1000);  // 70 frames: the phase flips every 16
    std::size_t blinks = log.frames.size() - n;
    EXPECT_GE(blinks, 4u);
    EXPECT_LE(blinks, 6u);
}

TEST(Presentation, TheFinalStateIsPresentedAtTheEnd)
{
    FrameLog log;
    start_machine({.log = &log});
    text_buffer[0] = 'Z';
    EXPECT_EQ(run_until_exit([] { exit_program(0); }), 0);
    ASSERT_FALSE(log.frames.empty());
    EXPECT_EQ(log.frames.back().ch(0, 0), 'Z');
    EXPECT_TRUE(log.closed);
}

TEST(ScriptedKeys, EnterTheQueueWhenVirtualTimeReachesThem)
{
    start_machine({.keys = "a wait:100 b"});
    EXPECT_TRUE(key_ready());
    EXPECT_EQ(key_read(), 'a');
    delay_ms(99);
    EXPECT_FALSE(key_ready());
    delay_ms(1);
    EXPECT_TRUE(key_ready());
}

TEST(ScriptedKeys, ABlockingReadWaitsInVirtualTimeAndTheEndOfTheScriptEndsTheRun)
{
    start_machine({.keys = "wait:2000 x"});
    EXPECT_EQ(key_read(), 'x');
    EXPECT_EQ(machine_now(), 2'000'000'000);
    EXPECT_EQ(run_until_exit([] { key_read(); }), 3);
}

// A real-time display on which keys are typed: what is typed comes with the next wait.
class TypingDisplay final : public platform::Display {
public:
    // Keys given by the codes key_read delivers for them: one, or 0 and a scan code.
    void type(const std::string& codes)
    {
        for (std::size_t i = 0; i < codes.size(); ++i) {
            auto c = static_cast<std::uint8_t>(codes[i]);
            platform::BiosCode code = c == 0 ? platform::ext(static_cast<std::uint8_t>(codes[++i])) : c;
            typed_.push_back({code});
        }
    }
    void present(const platform::Frame&) override {}
    bool real_time() const override { return true; }
    void wait(std::optional<platform::HostClock::time_point>, bool, platform::Keystrokes& keys) override
    {
        keys.insert(keys.end(), typed_.begin(), typed_.end());
        typed_.clear();
    }
    void key_kept(platform::BiosCode code) override
    {
        for (int c : read_codes(code)) kept += static_cast<char>(c);
    }
    void close(const platform::Frame&) override {}

    std::string kept;  // the codes of the keys the machine said it kept

private:
    platform::Keystrokes typed_;
};

std::string times(int n, const std::string& key)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += key;
    return s;
}

const std::string kF1("\0\x3B", 2);

// The PC's keyboard buffer holds 15 keys and loses what is typed into it when full; an
// extended key is one key, and one whose first code the program has read has left it.  The
// display is told of exactly the keys kept (the page logs them for a replay).
TEST(TypedKeys, TheBufferHoldsFifteenKeysAndLosesTheRest)
{
    struct Case {
        const char* name;
        std::string first, then;  // typed, then typed again after reading some codes
        int read_between;
        std::string left;  // the codes queued at the end
    };
    const Case cases[] = {
        {"ordinary keys", times(20, "a"), "", 0, times(15, "a")},
        {"extended keys", times(20, kF1), "", 0, times(15, kF1)},
        {"both", times(10, "a") + times(10, kF1), "", 0, times(10, "a") + times(5, kF1)},
        {"keys already queued count", times(10, "a"), times(10, "b"), 0, times(10, "a") + times(5, "b")},
        {"keys read make room", times(15, "a"), times(5, "b"), 3, times(12, "a") + times(3, "b")},
        {"a key half read has left", times(15, kF1), times(2, "b"), 1, "\x3B" + times(14, kF1) + "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TypingDisplay display;
        platform::MachineConfig config;
        config.display = &display;
        platform::machine_start(config);
        // Virtual time runs ahead of the wall clock, so the machine waits on the display.
        display.type(c.first);
        delay_ms(1000);
        std::string read;
        for (int i = 0; i < c.read_between; ++i) read += static_cast<char>(key_read());
        display.type(c.then);
        delay_ms(1000);
        std::string left = queued_codes();
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(display.kept, read + left);
    }
}

// A display on which keys come at moments of virtual time, each a press or a held key's
// repeat, as the window and the page tell them apart.
class HoldingDisplay final : public platform::Display {
public:
    struct Timed {
        platform::Nanos time;
        platform::Keystroke key;
    };
    explicit HoldingDisplay(std::vector<Timed> keys) : keys_(std::move(keys)) {}
    void present(const platform::Frame&) override {}
    bool real_time() const override { return true; }
    void wait(std::optional<platform::HostClock::time_point>, bool, platform::Keystrokes& keys) override
    {
        while (next_ < keys_.size() && keys_[next_].time <= machine_now()) keys.push_back(keys_[next_++].key);
    }
    void close(const platform::Frame&) override {}

private:
    std::vector<Timed> keys_;
    std::size_t next_ = 0;
};

// F1 held for a second while each F1 starts an action of 300 ms (as a backdrop push does):
// the host repeats it 30 times, more than the buffer holds.  The held key acts while it is
// held and at most once more after its release, and a key pressed after it is still taken.
TEST(TypedKeys, AHeldKeyStopsWithinOneActionOfItsRelease)
{
    constexpr platform::Nanos kMs = 1'000'000, kRepeat = 33 * kMs, kAction = 300 * kMs;
    const platform::BiosCode f1 = platform::bios_key_named("F1")->plain;
    std::vector<HoldingDisplay::Timed> keys = {{0, {f1}}};
    for (int i = 1; i <= 30; ++i) keys.push_back({i * kRepeat, {f1, true}});
    const platform::Nanos released = 30 * kRepeat + kMs;
    keys.push_back({released + 100 * kMs, {27}});
    HoldingDisplay display(keys);
    platform::MachineConfig config;
    config.display = &display;
    platform::machine_start(config);

    std::vector<platform::Nanos> actions;  // when each F1 began its action
    int escs = 0;
    while (machine_now() < released + 10 * kAction) {
        if (!key_ready()) {
            delay_ms(10);
            continue;
        }
        if (key_read() != 0) {
            ++escs;
            continue;
        }
        key_read();
        actions.push_back(machine_now());
        delay_ms(kAction / kMs);
    }
    int after = 0;
    for (platform::Nanos t : actions) after += t > released ? 1 : 0;
    EXPECT_GE(actions.size(), 3u) << "the held key acts while it is held";
    EXPECT_LE(after, 1) << "actions after the release";
    EXPECT_EQ(escs, 1);
}

// A real-time display that sleeps as long as it is asked to, and notes a wait with no end
// (which would sleep until a key was typed).
class SleepingDisplay final : public platform::Display {
public:
    void present(const platform::Frame&) override {}
    bool real_time() const override { return true; }
    void wait(std::optional<platform::HostClock::time_point> until, bool, platform::Keystrokes&) override
    {
        if (!until) {
            endless = true;
            until = platform::HostClock::now() + std::chrono::milliseconds(10);
        }
        std::this_thread::sleep_until(*until);
    }
    void close(const platform::Frame&) override {}

    bool endless = false;
};

// In a window or a terminal a script's keys come at their times too, while nothing on the
// screen needs the process awake (cursor hidden, nothing blinking).
TEST(ScriptedKeys, WakeARealTimeDisplayAtTheirTime)
{
    SleepingDisplay display;
    platform::MachineConfig config;
    config.display = &display;
    config.script = platform::parse_key_script("wait:100 x").keys;
    platform::machine_start(config);
    con_cursor(0);
    EXPECT_EQ(key_read(), 'x');
    EXPECT_FALSE(display.endless) << "the wait for a key did not end at the script's key";
    EXPECT_GE(machine_now(), 100'000'000);
}

// A script is no keyboard: every key of it is kept, however many come at once.
TEST(ScriptedKeys, AreNeverLost)
{
    start_machine({.keys = times(40, "F1 ")});
    EXPECT_EQ(queued_codes().size(), 80u);
}

}  // namespace
