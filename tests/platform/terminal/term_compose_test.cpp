// SPDX-License-Identifier: BSD-2-Clause
// Composition: where the screen stands in a terminal of each size, and how much of each
// glyph is ink.
#include <gtest/gtest.h>

#include <memory>

#include "platform/terminal/term_compose.h"

namespace platform {
namespace {

struct LayoutCase {
    int frame_rows, cols, rows;
    View view;
    int left, top, shown_rows, term_rows;
};

TEST(Layout, DirectCutScaledOrNoticeBySize)
{
    static const LayoutCase kCases[] = {
        // frame cols rows  view            left top shown term
        {25, 80, 25, View::kDirect, 0, 0, 25, 25},   {25, 100, 30, View::kDirect, 10, 2, 25, 25},
        {25, 80, 24, View::kDirect, 0, 0, 24, 24},   {25, 80, 23, View::kScaled, 0, 5, 25, 13},
        {25, 81, 13, View::kScaled, 0, 0, 25, 13},   {25, 80, 12, View::kNotice, 0, 0, 0, 0},
        {25, 79, 25, View::kNotice, 0, 0, 0, 0},     {50, 80, 50, View::kDirect, 0, 0, 50, 50},
        {50, 120, 60, View::kDirect, 20, 5, 50, 50}, {50, 80, 49, View::kScaled, 0, 12, 50, 25},
        {50, 80, 25, View::kScaled, 0, 0, 50, 25},   {50, 80, 24, View::kScaled, 0, 0, 48, 24},
        {50, 80, 23, View::kNotice, 0, 0, 0, 0},
    };
    for (const LayoutCase& c : kCases) {
        Layout l = choose_layout(c.frame_rows, c.cols, c.rows);
        EXPECT_EQ(l.view, c.view) << c.frame_rows << " rows in " << c.cols << "x" << c.rows;
        if (l.view == View::kNotice) continue;
        EXPECT_EQ(l.left, c.left) << c.frame_rows << " rows in " << c.cols << "x" << c.rows;
        EXPECT_EQ(l.top, c.top) << c.frame_rows << " rows in " << c.cols << "x" << c.rows;
        EXPECT_EQ(l.shown_rows, c.shown_rows) << c.frame_rows << " rows in " << c.cols << "x" << c.rows;
        EXPECT_EQ(l.term_rows, c.term_rows) << c.frame_rows << " rows in " << c.cols << "x" << c.rows;
    }
}

TEST(GlyphInk, BlocksShadesLettersAndBlanks)
{
    static const struct {
        std::uint8_t ch;
        int ink;
    } kCases[] = {
        {' ', 0},  {0x00, 0}, {0xFF, 0}, {0xDB, 12}, {0xDF, 6}, {0xDC, 6},
        {0xB0, 3}, {0xB1, 6}, {0xB2, 9}, {'A', 4},   {'7', 4},  {'.', 1},
    };
    for (const auto& c : kCases) EXPECT_EQ(glyph_ink(c.ch), c.ink) << int(c.ch);
}

// A row of one cell 'x' in attribute 9Ch (bright red on blue with bit 7 set), in the phase
// where blinking text is hidden.  With blink on it is hidden on blue; with it off (iCE) it
// shows on bright blue, a palette entry of its own among the terminal's 16.
TEST(ComposeTextRow, BitSevenBlinksOrBrightensTheBackground)
{
    struct Case {
        bool blink;
        ColourUse use;
        char32_t ch;
        int fg, bg;  // VGA colours, -1 for none
    };
    const ColourUse palette{ColourMode::kTrueColour, PaletteControl::kOsc4};
    const ColourUse direct{ColourMode::kTrueColour, PaletteControl::kNone};
    // clang-format off
    const Case cases[] = {
        {true,  palette, U' ', -1,  1},
        {false, palette, U'x', 12,  9},
        {false, direct,  U'x', 12,  9},
    };
    // clang-format on
    for (const Case& c : cases) {
        auto f = std::make_unique<Frame>();
        f->blink = c.blink;
        f->blink_shown = false;
        for (int i = 0; i < 16; ++i)
            for (int k = 0; k < 3; ++k) f->palette[i][k] = static_cast<std::uint8_t>(i * 4 + k);
        f->cells[0] = 'x';
        f->cells[1] = 0x9C;
        TermColour colours[16];
        text_colours(*f, c.use, colours);
        TermCell row[80];
        compose_text_row(*f, 0, colours, c.use, true, row);
        SCOPED_TRACE(testing::Message()
                     << "blink " << c.blink << " palette " << (c.use.palette != PaletteControl::kNone));
        EXPECT_EQ(row[0].ch, c.ch);
        EXPECT_EQ(row[0].bg, colours[c.bg]);
        EXPECT_EQ(row[0].fg, c.fg < 0 ? kNoColour : colours[c.fg]);
    }
}

// With 512 glyphs attribute bit 3 picks the glyph: the foreground keeps 8 colours.
TEST(ComposeTextRow, FiveHundredTwelveGlyphsLeaveEightForegrounds)
{
    auto f = std::make_unique<Frame>();
    auto font = std::make_shared<TextFont>();
    font->glyphs = 512;
    font->bits.assign(512 * 16, 0);
    f->font = font;
    for (int i = 0; i < 16; ++i) f->palette[i][0] = static_cast<std::uint8_t>(i * 4);
    f->cells[0] = 'x';
    f->cells[1] = 0x1C;
    const ColourUse use{ColourMode::kTrueColour, PaletteControl::kNone};
    TermColour colours[16];
    text_colours(*f, use, colours);
    TermCell row[80];
    compose_text_row(*f, 0, colours, use, true, row);
    EXPECT_EQ(row[0].fg, colours[4]);
}

// Under a font for a code page the terminal shows that page's characters: 850's 9Bh is ø
// where CP437 has ¢, 866's 80h is А; ASCII and the ROM font's bytes are CP437's.
TEST(ComposeTextRow, ACodePageFontShowsItsOwnCharacters)
{
    struct Case {
        int code_page;  // -1: the ROM font
        std::uint8_t ch;
        char32_t shown;
    };
    const Case cases[] = {
        {-1, 0x9B, U'\u00A2'},  {437, 0x9B, U'\u00A2'}, {850, 0x9B, U'\u00F8'},
        {866, 0x80, U'\u0410'}, {866, 'A', U'A'},       {864, 0x9B, U'\u00A2'},  // no table: CP437
    };
    for (const Case& c : cases) {
        auto f = std::make_unique<Frame>();
        if (c.code_page >= 0) {
            auto font = std::make_shared<TextFont>();
            font->code_page = c.code_page;
            font->bits.assign(256 * 16, 0);
            f->font = font;
        }
        for (int i = 0; i < 16; ++i) f->palette[i][0] = static_cast<std::uint8_t>(i * 4);
        f->cells[0] = c.ch;
        f->cells[1] = 0x07;
        const ColourUse use{ColourMode::kTrueColour, PaletteControl::kNone};
        TermColour colours[16];
        text_colours(*f, use, colours);
        TermCell row[80];
        compose_text_row(*f, 0, colours, use, true, row);
        EXPECT_EQ(row[0].ch, c.shown) << c.code_page << " " << int(c.ch);
    }
}

TEST(UnshownFont, SaysWhatATerminalCannotDrawAndNothingElse)
{
    struct Case {
        bool font;
        int code_page, glyphs;
        const char* says;  // empty: nothing to say
    };
    const Case cases[] = {
        {false, 0, 256, ""},
        {true, 437, 256, ""},
        {true, 0, 512, "font of its own (512 glyphs) was shown as CP437 characters"},
        {true, 850, 256, ""},  // a table of its own
        {true, 864, 256, "font for code page 864 was shown as CP437 characters"},
    };
    for (const Case& c : cases) {
        Frame f;
        if (c.font) {
            auto font = std::make_shared<TextFont>();
            font->code_page = c.code_page;
            font->glyphs = c.glyphs;
            f.font = font;
        }
        std::string said = unshown_font(f);
        if (*c.says == 0) {
            EXPECT_EQ(said, "") << c.code_page;
        } else {
            EXPECT_NE(said.find(c.says), std::string::npos) << said;
        }
    }
}

}  // namespace
}  // namespace platform
