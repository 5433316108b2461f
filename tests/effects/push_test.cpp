// SPDX-License-Identifier: BSD-2-Clause
// The background push: the screen leaves to the left while the new image comes in from
// the right, one column a step, with no gap and no pacing.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effects/effects.h"
#include "platform/pc/machine.h"
#include "platform/pc/services.h"
#include "tests/support/test_machine.h"

using namespace testing_support;

namespace {

std::vector<std::uint8_t> pattern(std::uint8_t seed)
{
    std::vector<std::uint8_t> img(4000);
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) {
            img[r * kRowBytes + c * 2] = static_cast<std::uint8_t>(seed + c);
            img[r * kRowBytes + c * 2 + 1] = static_cast<std::uint8_t>((seed ^ r ^ (c << 1)) | 1);  // never 0
        }
    return img;
}

TEST(ShiftLeft, MovesEveryRowAndEmptiesColumn79)
{
    start_machine();
    std::vector<std::uint8_t> old = pattern(10);
    std::memcpy(text_buffer, old.data(), 4000);
    text_buffer[4000] = 0x55;
    shift_screen_left();
    for (int r = 0; r < 25; ++r) {
        EXPECT_EQ(std::memcmp(text_buffer + r * kRowBytes, old.data() + r * kRowBytes + 2, kRowBytes - 2), 0)
            << r;
        EXPECT_EQ(text_buffer[r * kRowBytes + kRowBytes - 2], 0);
        EXPECT_EQ(text_buffer[r * kRowBytes + kRowBytes - 1], 0);
    }
    EXPECT_EQ(text_buffer[4000], 0x55);  // nothing past the 25 rows is touched
}

TEST(Push, EveryFrameShowsTheOldScreenGoingAndTheImageComing)
{
    FrameLog log;
    start_machine({.log = &log});
    std::vector<std::uint8_t> old = pattern(10), image = pattern(100);
    std::memcpy(text_buffer, old.data(), 4000);
    delay_ms(15);
    std::size_t first = log.frames.size();
    platform::Nanos t0 = platform::machine_now();
    push_transition(image.data());
    // 80 steps of 25 row moves of 158 bytes inside video memory, and nothing else paced.
    EXPECT_EQ(platform::machine_now() - t0, 80LL * 25 * (kRowBytes - 2) * (625 + 375));
    EXPECT_EQ(std::memcmp(text_buffer, image.data(), 4000), 0);
    ASSERT_GE(log.frames.size() - first, 20u);
    // Each row of a frame is the row after some step i: old columns i+1..79, then image
    // columns 0..i.  A frame caught inside a step's shift may show a row already moved
    // with its column 79 still empty; no frame shows an empty column between two steps.
    int between_steps = 0;
    for (std::size_t f = first; f < log.frames.size(); ++f) {
        const CapturedFrame& fr = log.frames[f];
        bool whole = true;
        for (int r = 0; r < 25; ++r) {
            bool matched = false, moving = false;
            for (int i = -1; i < 80 && !matched && !moving; ++i) {
                std::vector<std::uint8_t> want(kRowBytes);
                int keep = 79 - i;  // old columns still on screen
                std::memcpy(want.data(), old.data() + r * kRowBytes + (i + 1) * 2, keep * 2);
                std::memcpy(want.data() + keep * 2, image.data() + r * kRowBytes, (i + 1) * 2);
                matched = std::memcmp(want.data(), fr.cells + r * kRowBytes, kRowBytes) == 0;
                std::vector<std::uint8_t> mid(want.begin() + 2, want.end());
                mid.push_back(0);
                mid.push_back(0);
                moving = std::memcmp(mid.data(), fr.cells + r * kRowBytes, kRowBytes) == 0;
            }
            EXPECT_TRUE(matched || moving) << "frame " << f << " row " << r;
            whole &= matched;
        }
        between_steps += whole;
    }
    EXPECT_GT(between_steps, 0);
}

TEST(Push, TheSameImageRotatesOnceAround)
{
    FrameLog log;
    start_machine({.log = &log});
    std::vector<std::uint8_t> img = pattern(40);
    std::memcpy(text_buffer, img.data(), 4000);
    delay_ms(15);
    std::size_t first = log.frames.size();
    push_transition(img.data());
    EXPECT_EQ(std::memcmp(text_buffer, img.data(), 4000), 0);
    // In between, the picture is seen moved: a frame differs from the image.
    bool moved = false;
    for (std::size_t f = first; f < log.frames.size(); ++f)
        moved |= std::memcmp(log.frames[f].cells, img.data(), 4000) != 0;
    EXPECT_TRUE(moved);
}

}  // namespace
