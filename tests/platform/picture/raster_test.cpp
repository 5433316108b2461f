// SPDX-License-Identifier: BSD-2-Clause
// The VGA picture of a frame, checked cell by cell on small fixtures: the fonts, the ninth
// column, the blink of attribute bit 7, the cursor, the colours, and the blink phases
// against the machine's own.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

#include "platform/pc/machine.h"
#include "platform/pc/services.h"
#include "platform/pc/text_mode.h"
#include "platform/pc/vga_palette.h"
#include "platform/picture/raster.h"
#include "platform/picture/vga_font.h"

namespace {

using platform::BlinkPhase;
using platform::Frame;
using platform::kPictureWidth;

constexpr BlinkPhase kAllShown{true, true};

// A frame of blanks in attribute 07h, the mode-3 colours, no cursor.
struct Fixture {
    std::vector<std::uint8_t> cells;
    Frame frame;
    std::vector<std::uint8_t> pixels;

    explicit Fixture(int rows = 25)
        : cells(static_cast<std::size_t>(rows) * kRowBytes), pixels(platform::kPicturePixels)
    {
        for (std::size_t i = 0; i < cells.size(); i += 2) {
            cells[i] = 0x20;
            cells[i + 1] = 0x07;
        }
        frame.rows = rows;
        frame.char_height = rows == 50 ? 8 : 16;
        std::memcpy(frame.palette, platform::kVgaColours, sizeof platform::kVgaColours);
    }
    void put(int row, int col, std::uint8_t ch, std::uint8_t attr)
    {
        cells[static_cast<std::size_t>(row) * kRowBytes + col * 2] = ch;
        cells[static_cast<std::size_t>(row) * kRowBytes + col * 2 + 1] = attr;
    }
    void draw(BlinkPhase phase = kAllShown)
    {
        std::memcpy(frame.cells, cells.data(), cells.size());
        platform::raster_indices(frame, phase, pixels.data());
    }
    int at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * kPictureWidth + x]; }
    // The 9 dots of one scan line of a cell, as colour numbers.
    std::vector<int> dots(int row, int col, int line) const
    {
        std::vector<int> d;
        for (int x = 0; x < 9; ++x) d.push_back(at(col * 9 + x, row * frame.char_height + line));
        return d;
    }
};

std::vector<int> expected_dots(std::uint8_t bits, bool ninth_copies, int fg, int bg)
{
    std::vector<int> d;
    for (int x = 0; x < 8; ++x) d.push_back((bits << x) & 0x80 ? fg : bg);
    d.push_back(ninth_copies && (bits & 1) ? fg : bg);
    return d;
}

TEST(VgaFont, KnownGlyphs)
{
    const std::uint8_t a16[16] = {0,    0,    0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE,
                                  0xC6, 0xC6, 0xC6, 0xC6, 0,    0,    0,    0};
    const std::uint8_t a8[8] = {0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00};
    EXPECT_EQ(0, std::memcmp(platform::vga_font_8x16['A'], a16, 16));
    EXPECT_EQ(0, std::memcmp(platform::vga_font_8x8['A'], a8, 8));
    for (int y = 0; y < 16; ++y) {
        EXPECT_EQ(platform::vga_font_8x16[0xDB][y], 0xFF) << "full block, line " << y;
        EXPECT_EQ(platform::vga_font_8x16[0xB0][y], y % 2 ? 0x44 : 0x11) << "light shade, line " << y;
        EXPECT_EQ(platform::vga_font_8x16[0x00][y], 0x00);
    }
    for (int y = 0; y < 8; ++y) {
        EXPECT_EQ(platform::vga_font_8x8[0xDB][y], 0xFF);
        EXPECT_EQ(platform::vga_font_8x8[0xB0][y], y % 2 ? 0x88 : 0x22);
    }
    // The IBM VGA's half blocks split 7 lines over 9, not 8 over 8.
    EXPECT_EQ(platform::vga_font_8x16[0xDF][6], 0xFF);
    EXPECT_EQ(platform::vga_font_8x16[0xDF][7], 0x00);
    // CP437's E0h is the ROM's alpha, kept at U+0251 by the outline fonts, not their Greek one.
    const std::uint8_t alpha16[16] = {0, 0, 0, 0, 0, 0x76, 0xDC, 0xD8, 0xD8, 0xD8, 0xDC, 0x76, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(platform::vga_font_8x16[0xE0], alpha16, 16));
}

TEST(Raster, BothFontsFillThePicture)
{
    for (int rows : {25, 50}) {
        SCOPED_TRACE(rows);
        Fixture fx(rows);
        const int h = rows == 50 ? 8 : 16;
        fx.put(0, 0, 'A', 0x1E);
        fx.put(rows - 1, 79, 'g', 0x4F);
        fx.draw();
        const std::uint8_t* a = rows == 50 ? platform::vga_font_8x8['A'] : platform::vga_font_8x16['A'];
        const std::uint8_t* g = rows == 50 ? platform::vga_font_8x8['g'] : platform::vga_font_8x16['g'];
        for (int line = 0; line < h; ++line) {
            EXPECT_EQ(fx.dots(0, 0, line), expected_dots(a[line], false, 14, 1)) << "line " << line;
            EXPECT_EQ(fx.dots(rows - 1, 79, line), expected_dots(g[line], false, 15, 4)) << "line " << line;
        }
        EXPECT_EQ(fx.at(719, 399), fx.dots(rows - 1, 79, h - 1)[8]);  // the last row reaches the bottom
    }
}

TEST(Raster, NinthColumnRepeatsTheEighthOnlyForLineGraphics)
{
    struct Case {
        std::uint8_t ch;
        bool copies;
    } cases[] = {{0xB2, false}, {0xBF, false}, {0xC0, true}, {0xC4, true},
                 {0xDB, true},  {0xDF, true},  {0xE0, false}};
    for (int rows : {25, 50}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << rows << " rows, code " << std::hex << int(c.ch));
            Fixture fx(rows);
            const int h = fx.frame.char_height;
            const std::uint8_t* glyph = h == 8 ? platform::vga_font_8x8[c.ch] : platform::vga_font_8x16[c.ch];
            fx.put(3, 5, c.ch, 0x2E);
            fx.draw();
            bool eighth_set = false;
            for (int line = 0; line < h; ++line) {
                EXPECT_EQ(fx.dots(3, 5, line), expected_dots(glyph[line], c.copies, 14, 2))
                    << "line " << line;
                eighth_set |= glyph[line] & 1;
            }
            if (c.copies || c.ch == 0xB2) {
                EXPECT_TRUE(eighth_set) << "the case shows nothing";
            }
            // A block cursor sets every eighth dot, so the rule shows for any glyph.
            fx.frame.cursor_visible = true;
            fx.frame.cursor_row = 3;
            fx.frame.cursor_col = 5;
            fx.frame.cursor_start = 0;
            fx.frame.cursor_end = h - 1;
            fx.draw();
            for (int line = 0; line < h; ++line)
                EXPECT_EQ(fx.dots(3, 5, line)[8], c.copies ? 14 : 2) << "line " << line;
        }
    }
}

TEST(Raster, AttributeBit7BlinksTheForegroundAndNeverBrightensTheBackground)
{
    struct Case {
        std::uint8_t attr;
        bool shown;
        int fg, bg;
    } cases[] = {
        {0x8E, true, 14, 0},                        // blinking yellow on black, shown
        {0x8E, false, 0, 0},                        // hidden: the background colour
        {0xF1, true, 1, 7},                         // background 7 with bit 7, not bright white
        {0xF1, false, 7, 7}, {0x1E, false, 14, 1},  // no bit 7: the phase does not matter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.attr) << (c.shown ? " shown" : " hidden"));
        Fixture fx;
        fx.put(10, 40, 0xDB, c.attr);
        fx.put(10, 41, 'A', c.attr);
        fx.draw({c.shown, true});
        EXPECT_EQ(fx.dots(10, 40, 5), expected_dots(0xFF, true, c.fg, c.bg));
        EXPECT_EQ(fx.dots(10, 41, 7), expected_dots(platform::vga_font_8x16['A'][7], false, c.fg, c.bg));
        EXPECT_EQ(fx.dots(10, 41, 0), expected_dots(0x00, false, c.fg, c.bg));
    }
}

// A frame as an art piece sets the VGA: its own font (14 lines, 512 glyphs, glyph g's lines
// all g's low byte, the second 256 inverted), blink off and the clock of the given width.
TEST(Raster, LoadedFontBrightBackgroundsAndEightDots)
{
    auto font = std::make_shared<platform::TextFont>();
    font->height = 14;
    font->glyphs = 512;
    for (int g = 0; g < 512; ++g)
        for (int l = 0; l < 14; ++l) font->bits.push_back(static_cast<std::uint8_t>(g < 256 ? g : ~g));
    struct Case {
        int dots;
        std::uint8_t ch, attr;
        std::uint8_t bits;  // the glyph's line
        int fg, bg;
    };
    // clang-format off
    const Case cases[] = {
        {9, 0x81, 0x94, 0x81,  4,  9},  // bit 7: background 9, bright blue; nothing blinks
        {8, 0x81, 0x94, 0x81,  4,  9},
        {9, 0x81, 0x1C, 0x7E,  4,  1},  // bit 3 picks the second 256 glyphs, not bright red
        {9, 0xC3, 0x07, 0xC3,  7,  0},  // line graphics: the ninth dot copies the eighth
        {8, 0xC3, 0x07, 0xC3,  7,  0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.dots << " dots, " << std::hex << int(c.ch) << "/" << int(c.attr));
        Frame f;
        f.rows = 28;
        f.char_height = 14;
        f.font = font;
        f.blink = false;
        f.dot_width = c.dots;
        std::memcpy(f.palette, platform::kVgaColours, sizeof platform::kVgaColours);
        f.cells[27 * kRowBytes + 79 * 2] = c.ch;  // the last cell of the last row
        f.cells[27 * kRowBytes + 79 * 2 + 1] = c.attr;
        std::vector<std::uint8_t> px(platform::kPicturePixels, 99);
        platform::raster_indices(f, {false, true}, px.data());  // the blink phase has no say
        const int width = platform::picture_width(f);
        EXPECT_EQ(width, 80 * c.dots);
        std::vector<int> got, want = expected_dots(c.bits, c.ch == 0xC3, c.fg, c.bg);
        want.resize(static_cast<std::size_t>(c.dots));
        for (int x = 0; x < c.dots; ++x)
            got.push_back(px[static_cast<std::size_t>(27 * 14 + 13) * width + 79 * c.dots + x]);
        EXPECT_EQ(got, want);
        EXPECT_EQ(px[static_cast<std::size_t>(399) * width + width - 1], 0);  // below the 392 lines: overscan
        if (width < kPictureWidth) {
            EXPECT_EQ(px[static_cast<std::size_t>(400) * width], 99);  // nothing past the picture
        }
    }
}

TEST(Raster, CursorCoversItsScanLinesInTheForeground)
{
    struct Case {
        const char* name;
        int rows, start, end;
        bool visible, cursor_shown, text_shown;
        std::uint8_t ch, attr;
        int first, last;  // lines covered, first > last for none
        int colour;
    } cases[] = {
        {"normal underline", 25, 6, 7, true, true, true, ' ', 0x1E, 6, 7, 14},
        {"block", 25, 0, 15, true, true, true, 'A', 0x1E, 0, 15, 14},
        {"80x50 underline", 50, 6, 7, true, true, true, ' ', 0x1E, 6, 7, 14},
        {"end past the cell", 50, 5, 12, true, true, true, ' ', 0x1E, 5, 7, 14},
        {"blink phase off", 25, 6, 7, true, false, true, ' ', 0x1E, 1, 0, 0},
        {"hidden", 25, 6, 7, false, true, true, ' ', 0x1E, 1, 0, 0},
        {"in hidden blinking text", 25, 6, 7, true, true, false, ' ', 0x9E, 6, 7, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fx(c.rows);
        fx.put(2, 3, c.ch, c.attr);
        fx.frame.cursor_row = 2;
        fx.frame.cursor_col = 3;
        fx.frame.cursor_start = c.start;
        fx.frame.cursor_end = c.end;
        fx.frame.cursor_visible = c.visible;
        fx.draw({c.text_shown, c.cursor_shown});
        const std::uint8_t* glyph =
            c.rows == 50 ? platform::vga_font_8x8[c.ch] : platform::vga_font_8x16[c.ch];
        int fg = (c.attr & 0x80) && !c.text_shown ? (c.attr >> 4) & 7 : c.attr & 15;
        for (int line = 0; line < fx.frame.char_height; ++line) {
            bool covered = line >= c.first && line <= c.last;
            EXPECT_EQ(fx.dots(2, 3, line), covered ? expected_dots(0xFF, false, c.colour, (c.attr >> 4) & 7)
                                                   : expected_dots(glyph[line], false, fg, (c.attr >> 4) & 7))
                << "line " << line;
        }
        EXPECT_EQ(fx.dots(2, 4, 6), expected_dots(0, false, 7, 0)) << "the next cell";
    }
}

TEST(Raster, DacValuesSpanTheEightBitRange)
{
    struct Case {
        std::uint8_t dac, rgb;
    } cases[] = {{0, 0}, {1, 4}, {62, 251}, {63, 255}};
    for (const Case& c : cases) {
        Fixture fx;
        fx.frame.palette[5][0] = c.dac;
        fx.frame.palette[5][1] = 63 - c.dac;
        fx.frame.palette[5][2] = c.dac;
        fx.put(0, 0, 0xDB, 0x05);
        std::memcpy(fx.frame.cells, fx.cells.data(), fx.cells.size());
        std::vector<std::uint32_t> rgba(platform::kPicturePixels);
        platform::raster_rgba(fx.frame, kAllShown, rgba.data());
        std::uint8_t bytes[4];
        std::memcpy(bytes, &rgba[kPictureWidth + 2], 4);  // line 1, dot 2 of cell 0,0
        EXPECT_EQ(bytes[0], c.rgb) << int(c.dac);
        EXPECT_EQ(bytes[1], 255 - c.rgb) << int(c.dac);
        EXPECT_EQ(bytes[2], c.rgb) << int(c.dac);
        EXPECT_EQ(bytes[3], 255);
    }
}

TEST(Raster, RgbaIsThePaletteOfTheIndices)
{
    Fixture fx;
    for (int col = 0; col < 80; ++col)
        fx.put(col % 25, col, static_cast<std::uint8_t>(0xB0 + col % 4), static_cast<std::uint8_t>(col * 7));
    fx.frame.cursor_visible = true;
    fx.draw();
    std::vector<std::uint32_t> rgba(platform::kPicturePixels);
    platform::raster_rgba(fx.frame, kAllShown, rgba.data());
    std::uint8_t palette[16][4];
    platform::raster_palette(fx.frame, palette);
    for (std::size_t i = 0; i < rgba.size(); ++i)
        ASSERT_EQ(0, std::memcmp(&rgba[i], palette[fx.pixels[i]], 4)) << "pixel " << i;
}

// A display that keeps the attribute phase of every frame it is given.
class PhaseLog final : public platform::Display {
public:
    void present(const Frame& f) override { seen.push_back({f.time, f.blink_shown}); }
    bool real_time() const override { return false; }
    void wait(std::optional<platform::HostClock::time_point>, bool, platform::Keystrokes&) override {}
    void close(const Frame&) override {}
    std::vector<std::pair<platform::Nanos, bool>> seen;
};

TEST(BlinkPhase, FollowsTheMachinesCountOfVerticalSyncs)
{
    PhaseLog log;
    platform::MachineConfig config;
    config.display = &log;
    platform::machine_start(config);
    text_buffer[1] = 0x8F;  // a blinking cell: every flip of the phase is presented
    delay_ms(3000);
    ASSERT_GE(log.seen.size(), 10u);
    for (auto [time, shown] : log.seen) {
        EXPECT_EQ(platform::blink_phase_at(time).text_shown, shown) << time;
        EXPECT_EQ(platform::vsyncs_by(time) * platform::kFrameNs,
                  time - platform::kVsyncStartNs + platform::kFrameNs);
    }
    // The cursor blinks twice as fast, from the same count.
    for (std::uint64_t n = 1; n < 64; ++n) {
        platform::Nanos t =
            platform::kVsyncStartNs + static_cast<platform::Nanos>(n - 1) * platform::kFrameNs;
        EXPECT_EQ(platform::blink_phase_at(t).cursor_shown, (n / 8) % 2 == 0) << n;
        EXPECT_EQ(platform::blink_phase_at(t).text_shown, (n / 16) % 2 == 0) << n;
    }
    EXPECT_EQ(platform::vsyncs_by(0), 0u);
}

// A display that keeps a frame on screen wakes at the next edge of what blinks on it, and
// the phase there is the other one; nothing blinking, it never wakes.
TEST(BlinkPhase, NextEdgeIsWhereWhatBlinksChanges)
{
    using platform::kFrameNs;
    using platform::kVsyncStartNs;
    Fixture plain, text, cursor;
    text.put(3, 3, 'A', 0x8F);
    cursor.frame.cursor_visible = true;
    text.draw();
    cursor.draw();
    plain.draw();
    const platform::Nanos vsync16 = kVsyncStartNs + 15 * kFrameNs, vsync8 = kVsyncStartNs + 7 * kFrameNs;
    // clang-format off
    struct Case {
        const char* name;
        const Frame& frame;
        platform::Nanos t;
        std::optional<platform::Nanos> edge;
    } cases[] = {
        {"nothing blinks",            plain.frame,  0,              std::nullopt},
        {"text from the start",       text.frame,   0,              vsync16},
        {"text just before an edge",  text.frame,   vsync16 - 1,    vsync16},
        {"text at an edge: the next", text.frame,   vsync16,        vsync16 + 16 * kFrameNs},
        {"the cursor, twice as fast", cursor.frame, 0,              vsync8},
        {"the cursor after an edge",  cursor.frame, vsync8 + 1,     vsync8 + 8 * kFrameNs},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<platform::Nanos> edge = platform::next_blink_edge(c.frame, c.t);
        ASSERT_EQ(edge, c.edge);
        if (!edge) continue;
        BlinkPhase before = platform::blink_phase_at(*edge - 1), after = platform::blink_phase_at(*edge);
        bool changed = c.frame.cursor_visible ? before.cursor_shown != after.cursor_shown
                                              : before.text_shown != after.text_shown;
        EXPECT_TRUE(changed);
    }
}

}  // namespace
