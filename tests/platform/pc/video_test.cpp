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
    std::uint8_t dac[kDacBytes];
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

// The character generator, blink and dot clock as the frames carry them.  A frame shows a
// screen with one 'A' in attribute 8Fh (bit 7 set, bright white on black).
class CharacterGenerator : public ::testing::Test {
protected:
    void SetUp() override
    {
        start_machine({.log = &log});
        text_buffer[0] = 'A';
        text_buffer[1] = 0x8F;
    }
    // The frame presented after the next vertical sync.
    const CapturedFrame& next_frame()
    {
        std::size_t n = log.frames.size();
        platform::machine_advance(platform::kFrameNs);
        EXPECT_GT(log.frames.size(), n);
        return log.frames.back();
    }
    // A font whose glyph g holds g's low byte on every line, then its high byte set to line n.
    static std::vector<std::uint8_t> numbered_glyphs(int count, int height)
    {
        std::vector<std::uint8_t> t(static_cast<std::size_t>(count) * height);
        for (int g = 0; g < count; ++g)
            for (int l = 0; l < height; ++l)
                t[g * height + l] = static_cast<std::uint8_t>(l == 0 ? g >> 8 : g);
        return t;
    }
    FrameLog log;
};

TEST_F(CharacterGenerator, ModeThreeFramesCarryNoFontBlinkAndNineDots)
{
    const CapturedFrame& f = next_frame();
    EXPECT_EQ(f.font, nullptr);
    EXPECT_TRUE(f.blink);
    EXPECT_EQ(f.dot_width, 9);
    EXPECT_TRUE(platform::has_blinking_text(f));
}

TEST_F(CharacterGenerator, UserFontLoadsIntoTheShownBlockAndSetsTheCell)
{
    struct Case {
        std::uint8_t al, height;
        int rows, char_height, cursor_start, cursor_end;
    };
    // clang-format off
    const Case cases[] = {
        {0x10, 14, 28, 14, 12, 13},  // AL=10h: the cell becomes the font's, rows follow
        {0x10, 32, 12, 32, 30, 31},
        {0x10,  1, 50,  1,  0,  0},  // 400 one-line rows, of which 50 are kept
        {0x00,  8, 25, 16,  6,  7},  // AL=00h: the glyphs only, drawn 16 lines tall
    };
    // clang-format on
    for (const Case& c : cases) {
        start_machine({.log = &log});
        std::vector<std::uint8_t> t = numbered_glyphs(256, c.height);
        vid_load_user_font(t.data(), 256, 0, c.height, 0, c.al);
        const CapturedFrame& f = next_frame();
        EXPECT_EQ(f.rows, c.rows) << +c.height;
        EXPECT_EQ(f.char_height, c.char_height) << +c.height;
        EXPECT_EQ(f.cursor_start, c.cursor_start) << +c.height;
        EXPECT_EQ(f.cursor_end, c.cursor_end) << +c.height;
        ASSERT_NE(f.font, nullptr);
        EXPECT_EQ(f.font->height, c.char_height);
        EXPECT_EQ(f.font->glyphs, 256);
        // Glyph 'A', line 1: its low byte; lines past what was loaded are blank.
        EXPECT_EQ(f.font->glyph('A')[std::min(1, c.char_height - 1)], c.char_height > 1 ? 'A' : 0);
        if (c.char_height > c.height) {
            EXPECT_EQ(f.font->glyph('A')[c.height], 0);
        }
    }
}

TEST_F(CharacterGenerator, FontsOutsideTheBiosRangeOrUnshownLeaveTheRomFont)
{
    std::vector<std::uint8_t> t = numbered_glyphs(256, 33);
    vid_load_user_font(t.data(), 256, 0, 0, 0, 0x10);   // no lines
    vid_load_user_font(t.data(), 256, 0, 33, 0, 0x10);  // more than the cell can have
    vid_load_user_font(t.data(), 256, 0, 16, 0, 0x11);  // another function
    vid_load_user_font(t.data(), 256, 0, 16, 1, 0x00);  // block 1, not shown
    const CapturedFrame& f = next_frame();
    EXPECT_EQ(f.font, nullptr);
    EXPECT_EQ(f.rows, 25);
    vid_set_font_blocks(0x01);  // block 1 shown: now it is drawn
    EXPECT_NE(next_frame().font, nullptr);
    vid_set_mode(3);  // a mode set reloads the ROM font and forgets the rest
    EXPECT_EQ(next_frame().font, nullptr);
}

// Art drawn for another code page, shown with the ROM's glyphs: the frame says which page its
// characters are, until a font is loaded over the block or the mode is set again.
TEST_F(CharacterGenerator, TheRomFontReadAsACodePageUntilAFontOrAModeSet)
{
    vid_set_font_code_page(0, 866);
    const CapturedFrame& read_as = next_frame();
    EXPECT_EQ(read_as.font, nullptr);
    EXPECT_EQ(read_as.rom_code_page, 866);
    std::size_t frames = log.frames.size();
    vid_set_font_code_page(1, 850);  // a block not shown: nothing changes
    platform::machine_advance(platform::kFrameNs);
    EXPECT_EQ(log.frames.size(), frames);
    std::vector<std::uint8_t> t = numbered_glyphs(256, 16);
    vid_load_user_font(t.data(), 256, 0, 16, 0, 0x10);
    const CapturedFrame& loaded = next_frame();
    EXPECT_EQ(loaded.rom_code_page, 437);
    EXPECT_EQ(loaded.font->code_page, 0);
    vid_set_mode(3);
    vid_set_font_code_page(0, 866);
    EXPECT_EQ(next_frame().rom_code_page, 866);
    vid_set_mode(3);
    EXPECT_EQ(next_frame().rom_code_page, 437);
}

TEST_F(CharacterGenerator, FiveHundredTwelveGlyphsRunIntoBlockFourAndBitThreePicksThem)
{
    std::vector<std::uint8_t> t = numbered_glyphs(512, 16);
    vid_load_user_font(t.data(), 512, 0, 16, 0, 0x10);
    EXPECT_EQ(next_frame().font->glyphs, 256);  // one block shown: 256 glyphs
    vid_set_font_blocks(0x20);                  // bit 3 clear: block 0; set: block 4
    const CapturedFrame& f = next_frame();
    ASSERT_EQ(f.font->glyphs, 512);
    EXPECT_EQ(f.font->glyph(256 + 'A')[0], 1);  // glyph 321's high byte
    EXPECT_EQ(f.font->glyph(256 + 'A')[1], 'A');
    EXPECT_EQ(platform::glyph_index(*f.font, 'A', 0x0F), 256 + 'A');
    EXPECT_EQ(platform::glyph_index(*f.font, 'A', 0x07), 'A');
}

TEST_F(CharacterGenerator, FramesShareOneCopyOfAnUnchangedFont)
{
    std::vector<std::uint8_t> t = numbered_glyphs(256, 16);
    vid_load_user_font(t.data(), 256, 0, 16, 0, 0x10);
    platform::SharedTextFont first = next_frame().font;
    text_buffer[2] = 'B';
    EXPECT_EQ(next_frame().font.get(), first.get());
    // Loading the same glyphs again is no change: no frame, and the same copy.
    std::size_t frames = log.frames.size();
    vid_load_user_font(t.data(), 256, 0, 16, 0, 0x10);
    platform::machine_advance(platform::kFrameNs);
    EXPECT_EQ(log.frames.size(), frames);
    t['B' * 16 + 3] = 0xFF;
    vid_load_user_font(t.data() + 'B' * 16, 1, 'B', 16, 0, 0x00);
    const CapturedFrame& f = next_frame();
    EXPECT_NE(f.font.get(), first.get());
    EXPECT_EQ(f.font->glyph('B')[3], 0xFF);
    EXPECT_EQ(first->glyph('B')[3], 'B');  // the earlier frame's font is untouched
}

TEST_F(CharacterGenerator, BlinkOffMakesBitSevenABackgroundThatNeverFlips)
{
    vid_set_blink(0);
    const CapturedFrame& f = next_frame();
    EXPECT_FALSE(f.blink);
    EXPECT_FALSE(platform::has_blinking_text(f));
    // Sixty-four vertical syncs pass the blink's edges: no frame, since nothing changes.
    std::size_t frames = log.frames.size();
    platform::machine_advance(64 * platform::kFrameNs);
    EXPECT_EQ(log.frames.size(), frames);
    vid_set_blink(1);
    EXPECT_TRUE(next_frame().blink);
}

TEST_F(CharacterGenerator, DotClockFromTheServiceOrTheSequencerPorts)
{
    vid_set_char_width(8);
    EXPECT_EQ(next_frame().dot_width, 8);
    vid_set_char_width(7);  // no such clock: unchanged
    port_out(0x3C4, 0x01);
    EXPECT_EQ(port_in(0x3C5) & 1, 1);
    port_out(0x3C5, 0x00);
    EXPECT_EQ(next_frame().dot_width, 9);
    port_out(0x3C5, 0x01);
    EXPECT_EQ(next_frame().dot_width, 8);
    port_out(0x3C4, 0x02);  // another register: the clock stays
    port_out(0x3C5, 0x00);
    vid_set_mode(3);
    EXPECT_EQ(next_frame().dot_width, 9);
}

TEST_F(CharacterGenerator, DacBlockSetsTheColoursAFrameShows)
{
    const std::uint8_t rgb[6] = {1, 2, 3, 63, 62, 0xFF};
    vid_set_dac_block(0x3E, 2, rgb);  // text colours 14 and 15
    const CapturedFrame& f = next_frame();
    EXPECT_EQ(f.palette[14][2], 3);
    EXPECT_EQ(f.palette[15][0], 63);
    EXPECT_EQ(f.palette[15][2], 63);  // six bits a component
    EXPECT_EQ(f.palette[13][0], 63);  // untouched
}

}  // namespace
