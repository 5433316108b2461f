// SPDX-License-Identifier: BSD-2-Clause
// Which frames a range picks, and the delays of a GIF: whole hundredths that keep the
// total length, however long, no delay under 2/100 s, and no frame shown before its time.
#include <gtest/gtest.h>

#include <numeric>
#include <utility>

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

// The start of each shown frame, in hundredths from the start of the animation.
std::vector<std::int64_t> starts_of(const std::vector<shot::Shown>& shown)
{
    std::vector<std::int64_t> at;
    std::int64_t t = 0;
    for (const shot::Shown& sh : shown) {
        at.push_back(t);
        t += sh.delay_cs;
    }
    return at;
}

TEST(ShotTiming, SeventyHertzKeepsItsLengthAndNoFrameShowsEarly)
{
    // A fade: one frame at each of 25 vertical syncs, then a still frame for a second.
    std::vector<Nanos> times;
    for (int i = 0; i < 25; ++i) times.push_back(platform::kVsyncStartNs + i * platform::kFrameNs);
    times.push_back(times.back() + 1000 * kMs);
    shot::Selection s{0, times.size() - 1, times[0], times.back() + 500 * kMs};
    std::vector<shot::Shown> shown = shot::gif_timing(times, s, shot::kMinDelayCs);

    std::int64_t total = 0;
    for (const shot::Shown& sh : shown) {
        EXPECT_GE(sh.delay_cs, shot::kMinDelayCs);
        total += sh.delay_cs;
    }
    EXPECT_EQ(total, (s.end - s.start + 5 * kMs) / (10 * kMs));
    EXPECT_EQ(shown.back().frame, times.size() - 1);
    EXPECT_EQ(shown.back().delay_cs, 50);
    // The fade's last step is shown, not skipped for being brief.
    EXPECT_EQ(shown[shown.size() - 2].frame, 24u);
    // Frames keep their order, and every one shown starts at its own time (to the
    // hundredth) or less than 2/100 s after it: never before.
    std::vector<std::int64_t> at = starts_of(shown);
    for (std::size_t k = 0; k < shown.size(); ++k) {
        const std::int64_t own = (times[shown[k].frame] - s.start + 5 * kMs) / (10 * kMs);
        EXPECT_GE(at[k], own) << shown[k].frame;
        EXPECT_LT(at[k], own + shot::kMinDelayCs) << shown[k].frame;
        if (k > 0) {
            EXPECT_GT(shown[k].frame, shown[k - 1].frame);
        }
    }
}

TEST(ShotTiming, ABriefFrameWaitsOrGivesWayNeverComesEarly)
{
    struct Case {
        const char* name;
        std::vector<Nanos> times;
        Nanos end;
        std::vector<std::pair<std::size_t, std::int64_t>> shown;  // frame, delay
    } cases[] = {
        // Frame 1 comes 1/100 s after frame 0: frame 0 has its 2/100 s, frame 1 waits 1/100 s.
        {"after the first", {0, 10 * kMs, 300 * kMs}, 500 * kMs, {{0, 2}, {1, 28}, {2, 20}}},
        // Frame 2 comes while frame 1 waits: it shows in its place, on time.
        {"overtaken while waiting",
         {0, 10 * kMs, 20 * kMs, 300 * kMs},
         500 * kMs,
         {{0, 2}, {2, 28}, {3, 20}}},
        // A frame between two long ones, 1/100 s before the next: it has its 2/100 s and the
        // next comes 1/100 s late.
        {"between two", {0, 100 * kMs, 110 * kMs}, 300 * kMs, {{0, 10}, {1, 2}, {2, 18}}},
        // Too little time before the end for the last two: the first shows on to the end.
        {"brief at the end", {0, 500 * kMs, 505 * kMs}, 510 * kMs, {{0, 51}}},
        // Exactly 2/100 s before the end: it shows.
        {"just enough at the end", {0, 500 * kMs}, 520 * kMs, {{0, 50}, {1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shot::Selection s{0, c.times.size() - 1, 0, c.end};
        std::vector<shot::Shown> shown = shot::gif_timing(c.times, s, shot::kMinDelayCs);
        std::vector<std::pair<std::size_t, std::int64_t>> got;
        for (const shot::Shown& sh : shown) got.emplace_back(sh.frame, sh.delay_cs);
        EXPECT_EQ(got, c.shown);
    }
}

TEST(ShotTiming, LongFramesKeepTheirWholeLength)
{
    // A reader resting on a screen for 700 s, and a frame of 2^31 hundredths (about 250 days).
    for (std::int64_t cs : {std::int64_t{70'000}, std::int64_t{1} << 31}) {
        SCOPED_TRACE(cs);
        const std::vector<Nanos> times = {0, cs * 10 * kMs};
        shot::Selection s{0, 1, 0, times[1] + 2000 * kMs};
        std::vector<shot::Shown> shown = shot::gif_timing(times, s, shot::kMinDelayCs);
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].delay_cs, cs);
        EXPECT_EQ(shown[1].delay_cs, 200);
    }
}

}  // namespace
