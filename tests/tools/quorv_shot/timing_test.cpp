// SPDX-License-Identifier: BSD-2-Clause
// Which frames a range picks, and the delays of a GIF: whole hundredths that keep the
// total length, no delay under 2/100 s, the last frame always shown.
#include <gtest/gtest.h>

#include <numeric>

#include "platform/pc/machine.h"
#include "tools/quorv_shot/timing.h"

namespace {

using platform::Nanos;
constexpr Nanos kMs = 1'000'000;

TEST(ShotSelection, ByIndexByTimeAndLast)
{
    const std::vector<Nanos> times = {100 * kMs, 200 * kMs, 300 * kMs, 1000 * kMs};
    const Nanos hold = 2000 * kMs;
    struct Case {
        const char* name;
        shot::Range range;
        std::size_t first, last;
        Nanos start, end;
    } cases[] = {
        {"all by index", {.first = 0}, 0, 3, 100 * kMs, 3000 * kMs},
        {"one in the middle", {.first = 1, .last = 1}, 1, 1, 200 * kMs, 300 * kMs},
        {"last", {.last_only = true}, 3, 3, 1000 * kMs, 3000 * kMs},
        {"by time inside", {.by_time = true, .from = 250 * kMs, .to = 900 * kMs}, 1, 2, 250 * kMs, 900 * kMs},
        {"by time from before the first",
         {.by_time = true, .from = 0, .to = 150 * kMs},
         0,
         0,
         100 * kMs,
         150 * kMs},
        {"by time to the end", {.by_time = true, .from = 500 * kMs}, 2, 3, 500 * kMs, 3000 * kMs},
        {"a moment", {.by_time = true, .from = 999 * kMs, .to = 999 * kMs}, 2, 2, 999 * kMs, 999 * kMs},
    };
    for (const Case& c : cases) {
        shot::Selection s;
        std::string error;
        ASSERT_TRUE(shot::select_frames(times, c.range, hold, s, error)) << c.name << ": " << error;
        EXPECT_EQ(s.first, c.first) << c.name;
        EXPECT_EQ(s.last, c.last) << c.name;
        EXPECT_EQ(s.start, c.start) << c.name;
        EXPECT_EQ(s.end, c.end) << c.name;
    }
}

TEST(ShotSelection, RangesWithoutFramesAreNamed)
{
    const std::vector<Nanos> times = {100 * kMs, 200 * kMs};
    shot::Selection s;
    std::string error;
    EXPECT_FALSE(shot::select_frames(times, {.first = 1, .last = 5}, 0, s, error));
    EXPECT_EQ(error, "frame 5 is past the recording's last, 1");
    EXPECT_FALSE(shot::select_frames(times, {.by_time = true, .to = 50 * kMs}, 0, s, error));
    EXPECT_EQ(error, "nothing is on screen before the first frame, at 0.100 s");
    // From after the last frame and its hold: an empty GIF, not a frame of no length.
    EXPECT_FALSE(shot::select_frames(times, {.by_time = true, .from = 5000 * kMs}, 2000 * kMs, s, error));
    EXPECT_EQ(error, "nothing is on screen from 5.000 s: the last frame ends at 2.200 s");
    EXPECT_FALSE(shot::select_frames({}, {}, 0, s, error));
}

TEST(ShotTiming, SeventyHertzKeepsItsLength)
{
    // A fade: one frame at each of 25 vertical syncs, then a still frame for a second.
    std::vector<Nanos> times;
    for (int i = 0; i < 25; ++i) times.push_back(platform::kVsyncStartNs + i * platform::kFrameNs);
    times.push_back(times.back() + 1000 * kMs);
    shot::Selection s{0, times.size() - 1, times[0], times.back() + 500 * kMs};
    std::vector<shot::Shown> shown = shot::gif_timing(times, s, shot::kMinDelayCs);

    int total = 0;
    for (const shot::Shown& sh : shown) {
        EXPECT_GE(sh.delay_cs, shot::kMinDelayCs);
        total += sh.delay_cs;
    }
    EXPECT_EQ(total, (s.end - s.start + 5 * kMs) / (10 * kMs));
    EXPECT_EQ(shown.back().frame, times.size() - 1);
    EXPECT_EQ(shown.back().delay_cs, 50);
    // The fade's last step is shown, not skipped for being brief.
    EXPECT_EQ(shown[shown.size() - 2].frame, 24u);
    // Frames keep their order and every one shown starts within 2/100 s of its own time.
    long long at = 0;
    for (const shot::Shown& sh : shown) {
        Nanos own = times[sh.frame] - s.start;
        EXPECT_LE(std::llabs(at * 10 * kMs - own), 20 * kMs) << sh.frame;
        at += sh.delay_cs;
    }
}

TEST(ShotTiming, ABriefLastFrameStillShows)
{
    const std::vector<Nanos> times = {0, 500 * kMs, 505 * kMs};
    shot::Selection s{0, 2, 0, 510 * kMs};
    std::vector<shot::Shown> shown = shot::gif_timing(times, s, shot::kMinDelayCs);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].frame, 0u);
    EXPECT_EQ(shown[0].delay_cs, 49);  // gives 1/100 s to the last frame
    EXPECT_EQ(shown[1].frame, 2u);
    EXPECT_EQ(shown[0].delay_cs + shown[1].delay_cs, 51);
}

}  // namespace
