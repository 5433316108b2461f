// SPDX-License-Identifier: BSD-2-Clause
// Retrace wait and palette fades.
#include <gtest/gtest.h>

#include <cstring>

#include "common/work_buffer.h"
#include "effects/effects.h"
#include "platform/pc/machine.h"
#include "platform/pc/services.h"
#include "tests/support/test_machine.h"

using namespace testing_support;
using platform::kFrameNs;
using platform::kLineNs;
using platform::machine_now;

namespace {

std::vector<std::uint8_t> dac()
{
    std::vector<std::uint8_t> d(kDacBytes);
    dac_read_all(d.data());
    return d;
}

TEST(WaitRetrace, ReturnsJustAfterTheEndOfTheNextRetrace)
{
    start_machine();
    wait_retrace();
    platform::Nanos in_frame = machine_now() % kFrameNs;
    EXPECT_GE(in_frame, 414 * kLineNs);
    EXPECT_LT(in_frame, 414 * kLineNs + 1000);

    // Called during a retrace, it returns at the end of that same retrace.
    platform::Nanos frame_start = machine_now() - in_frame;
    platform::machine_advance(frame_start + kFrameNs + 413 * kLineNs - machine_now());
    ASSERT_TRUE(retrace_active());
    platform::Nanos during = machine_now();
    wait_retrace();
    EXPECT_LT(machine_now() - during, 2 * kLineNs);
}

TEST(Fade, OutSavesThePaletteAndBlacksItOutInSixtyThreeSteps)
{
    FrameLog log;
    start_machine({.log = &log});
    std::vector<std::uint8_t> before = dac();
    platform::Nanos t0 = machine_now();
    fade_out(5);
    platform::Nanos took = machine_now() - t0;
    EXPECT_EQ(std::memcmp(work_buffer().savedPalette, before.data(), kDacBytes), 0);
    EXPECT_EQ(dac(), std::vector<std::uint8_t>(kDacBytes, 0));
    // 63 pauses of 5 ms after one palette read and one retrace wait: a little over 315 ms.
    EXPECT_GE(took, 315'000'000);
    EXPECT_LT(took, 315'000'000 + 768'000 + kFrameNs + 1'000'000);
    // On screen the colours step down without ever rising, about 22 frames in all.
    ASSERT_GE(log.frames.size(), 20u);
    for (std::size_t i = 1; i < log.frames.size(); ++i)
        for (int c = 0; c < 16; ++c)
            for (int k = 0; k < 3; ++k)
                ASSERT_LE(log.frames[i].palette[c][k], log.frames[i - 1].palette[c][k]);
    // White (63) is at 63 - n after n steps: a frame about halfway shows it half dark.
    const CapturedFrame& mid = log.frames[log.frames.size() / 2];
    EXPECT_GT(mid.palette[15][0], 20);
    EXPECT_LT(mid.palette[15][0], 44);
}

TEST(Fade, InRaisesEachComponentToTheSavedPaletteAndNeverLowersOne)
{
    start_machine();
    std::vector<std::uint8_t> original = dac();
    fade_out(0);
    std::vector<std::uint8_t> bright(kDacBytes, 0);
    bright[0] = 63;  // colour 0 made brighter than saved while the screen is dark
    dac_write_all(bright.data());
    fade_in(2);
    std::vector<std::uint8_t> after = dac();
    EXPECT_EQ(after[0], 63);
    after[0] = original[0];
    EXPECT_EQ(after, original);
}

TEST(Fade, InBeforeAnyFadeOutChangesNothing)
{
    start_machine();
    std::vector<std::uint8_t> original = dac();
    fade_in(0);
    EXPECT_EQ(dac(), original);
}

TEST(Fade, OutOfABlackPaletteSavesBlackAndInKeepsItBlack)
{
    start_machine();
    std::vector<std::uint8_t> black(kDacBytes, 0);
    dac_write_all(black.data());
    fade_out(0);
    EXPECT_EQ(std::vector<std::uint8_t>(work_buffer().savedPalette, work_buffer().savedPalette + kDacBytes),
              black);
    fade_in(0);
    EXPECT_EQ(dac(), black);
}

TEST(Fade, DelayZeroIsInstantOnScreen)
{
    FrameLog log;
    start_machine({.log = &log});
    delay_ms(20);
    std::size_t n = log.frames.size();
    fade_out(0);
    delay_ms(30);
    // One frame shows the change, and it is already black: no step in between is seen.
    ASSERT_EQ(log.frames.size(), n + 1);
    EXPECT_EQ(log.frames.back().palette[15][0], 0);
}

}  // namespace
