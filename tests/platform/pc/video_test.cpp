// SPDX-License-Identifier: BSD-2-Clause
// The emulated VGA: its state after a mode set, the DAC ports, the retrace flag and its
// timing, and the BIOS scroll, write and mode functions.
#include <gtest/gtest.h>

#include "platform/pc/machine.h"
#include "platform/pc/services.h"
#include "tests/support/test_machine.h"

using namespace testing_support;
using platform::machine_now;

namespace {

class Video : public ::testing::Test {
protected:
    void SetUp() override { start_machine(); }
};

TEST_F(Video, ModeSetFillsMemoryAndLoadsTheEgaDac)
{
    text_buffer[100] = 'x';
    text_buffer[kVideoMemoryBytes - 1] = 0x4E;
    vid_set_mode(3);
    for (std::uint32_t i = 0; i < kVideoMemoryBytes; i += 2) {
        ASSERT_EQ(text_buffer[i], 0x20) << i;
        ASSERT_EQ(text_buffer[i + 1], 0x07) << i;
    }
    std::uint8_t dac[768];
    dac_read_all(dac);
    // The 16 text colours through the attribute map, and entries 64-255 black.
    struct Entry {
        int index;
        int r, g, b;
    };
    // clang-format off
    const Entry entries[] = {
        {0, 0, 0, 0},        {1, 0, 0, 42},       {7, 42, 42, 42},     {20, 42, 21, 0},
        {56, 21, 21, 21},    {57, 21, 21, 63},    {62, 63, 63, 21},    {63, 63, 63, 63},
        {6, 42, 42, 0},      {64, 0, 0, 0},       {255, 0, 0, 0},
    };
    // clang-format on
    for (const Entry& e : entries) {
        EXPECT_EQ(dac[e.index * 3], e.r) << e.index;
        EXPECT_EQ(dac[e.index * 3 + 1], e.g) << e.index;
        EXPECT_EQ(dac[e.index * 3 + 2], e.b) << e.index;
    }
    EXPECT_EQ(vid_get_mode(), 3);
}

TEST_F(Video, DacPortsStepThroughComponentsAndEntries)
{
    port_out(0x3C8, 254);
    for (std::uint8_t v : {1, 2, 3, 4, 5, 6, 0xFF}) port_out(0x3C9, v);  // wraps to entry 0
    port_out(0x3C7, 254);
    std::uint8_t got[7];
    for (auto& g : got) g = port_in(0x3C9);
    const std::uint8_t want[7] = {1, 2, 3, 4, 5, 6, 0x3F};  // six bits per component
    for (int i = 0; i < 7; ++i) EXPECT_EQ(got[i], want[i]) << i;
}

TEST_F(Video, RetraceFlagIsTheVsyncPulseAndEachReadCostsAMicrosecond)
{
    // Count reads until the flag rises, then while it stays up.
    platform::Nanos t0 = machine_now();
    int before = 0;
    while (!retrace_active()) ++before;
    platform::Nanos rise = machine_now();
    int during = 1;
    while (retrace_active()) ++during;
    EXPECT_EQ(rise - t0, (before + 1) * platform::kPortReadNs);
    // The pulse starts at line 412 of the frame and lasts two lines (63.6 us).
    EXPECT_GE(rise % platform::kFrameNs, platform::kVsyncStartNs);
    EXPECT_LT(rise % platform::kFrameNs, platform::kVsyncStartNs + platform::kPortReadNs);
    EXPECT_EQ(during, 63);
}

TEST_F(Video, ScrollUpAndDownMoveOnlyTheWindow)
{
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) {
            text_buffer[r * kRowBytes + c * 2] = static_cast<std::uint8_t>('A' + r);
            text_buffer[r * kRowBytes + c * 2 + 1] = static_cast<std::uint8_t>(c);
        }
    vid_scroll_up(1, 0x00, 13, 0, 24, 79);
    EXPECT_EQ(screen_text(12, 0, 1), "M");  // above the window: untouched
    EXPECT_EQ(screen_text(13, 0, 1), "O");  // row 14's content moved up
    EXPECT_EQ(screen_text(23, 0, 1), "Y");
    EXPECT_EQ(screen_text(24, 0, 80), std::string(80, ' '));
    EXPECT_EQ(screen_attr(24, 5), 0x00);
    EXPECT_EQ(screen_attr(23, 5), 5);

    vid_scroll_down(1, 0x1E, 0, 10, 23, 20);
    EXPECT_EQ(screen_text(0, 10, 11), std::string(11, ' '));
    EXPECT_EQ(screen_attr(0, 10), 0x1E);
    EXPECT_EQ(screen_text(0, 9, 1), "A");   // left of the window
    EXPECT_EQ(screen_text(0, 21, 1), "A");  // right of it
    EXPECT_EQ(screen_text(1, 10, 1), "A");
    EXPECT_EQ(screen_text(23, 10, 1), "X");  // what row 22 held; row 23's old content is gone
    EXPECT_EQ(screen_text(24, 10, 1), " ");  // below the window: the earlier blank stays
}

TEST_F(Video, WriteCellLeavesTheCursorAndCostsItsBytes)
{
    vid_set_cursor(0, 23, 78);
    platform::Nanos t0 = machine_now();
    vid_write_cell('Z', 0x4F, 0, 3);  // runs on into the next row
    EXPECT_EQ(machine_now() - t0, 6 * platform::kVramWriteNs);
    EXPECT_EQ(screen_text(23, 78, 2), "ZZ");
    EXPECT_EQ(screen_text(24, 0, 2), "Z ");
    EXPECT_EQ(screen_attr(24, 0), 0x4F);
    EXPECT_EQ(platform::video().cursor_row[0], 23);
    EXPECT_EQ(platform::video().cursor_col[0], 78);
}

TEST_F(Video, TallModeNeedsFourHundredLinesAndTheEightByEightFont)
{
    text_buffer[0] = 'Q';
    vid_set_page(0);
    vid_select_scan_lines(2);
    EXPECT_EQ(platform::video().rows, 25);  // not before the next mode set
    vid_set_mode(vid_get_mode());
    EXPECT_EQ(text_buffer[0], 0x20);
    EXPECT_EQ(platform::video().rows, 25);
    text_buffer[49 * kRowBytes] = 'B';
    vid_load_rom_font_8x8(0);
    EXPECT_EQ(platform::video().rows, 50);
    EXPECT_EQ(platform::video().char_height, 8);
    EXPECT_EQ(text_buffer[49 * kRowBytes], 'B');  // the font load keeps the screen
    // The BIOS scroll reaches row 48 in the tall mode.
    vid_scroll_up(1, 0, 0, 0, 48, 79);
    EXPECT_EQ(text_buffer[49 * kRowBytes], 'B');
    vid_set_mode(3);
    EXPECT_EQ(platform::video().rows, 25);
}

}  // namespace
