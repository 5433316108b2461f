// SPDX-License-Identifier: BSD-2-Clause
// The built-in screens: the cells that the menu, the viewers and the farewell rely on.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/screens.h"
#include "platform/pc/cp437.h"

namespace {

bool blank_on_black(const std::uint8_t* screen, int row, int col)
{
    std::uint8_t ch = screen[row * kRowBytes + col * 2];
    std::uint8_t attr = screen[row * kRowBytes + col * 2 + 1];
    return platform::cp437_blank(ch) && (attr & 0x70) == 0;
}

struct MenuTitle {
    const char* text;
    int column;  // from 0
};

// The menu bar markers are written beside these columns, so every background must carry the
// titles exactly here, with blanks around them.
const MenuTitle kTitles[] = {
    {"INFO./MISC.", 1},
    {"TOP 20 ANSIS", 19},
    {"ARTIST OF THE MONTH", 40},
    {"INTERVIEWS", 68},
};

TEST(BuiltInScreens, MenuBarIsTheSameOnEveryBackground)
{
    EXPECT_EQ(std::memcmp(menu_background_0, menu_background_1, kRowBytes), 0);
    EXPECT_EQ(std::memcmp(menu_background_0, menu_background_2, kRowBytes), 0);
}

TEST(BuiltInScreens, MenuBarHoldsOnlyTheFourTitles)
{
    const std::uint8_t* bar = menu_background_0;
    bool in_title[80] = {};
    for (const MenuTitle& t : kTitles) {
        int n = static_cast<int>(std::strlen(t.text));
        for (int i = 0; i < n; ++i) {
            int c = t.column + i;
            in_title[c] = true;
            EXPECT_EQ(bar[c * 2], static_cast<std::uint8_t>(t.text[i])) << t.text << " column " << c;
            std::uint8_t expected = i == 0 ? 0x0F : i == n - 1 ? 0x08 : 0x07;
            EXPECT_EQ(bar[c * 2 + 1], expected) << t.text << " column " << c;
        }
    }
    for (int c = 0; c < 80; ++c) {
        if (in_title[c]) continue;
        EXPECT_EQ(bar[c * 2], 0x20) << "column " << c;
        EXPECT_EQ(bar[c * 2 + 1] & 0x70, 0) << "column " << c;
    }
}

struct BlankRows {
    const char* name;
    const std::uint8_t* screen;
    int first, last;  // screen rows from 0
};

TEST(BuiltInScreens, RowsLeftBlankAreBlank)
{
    const BlankRows cases[] = {
        {"title", title_screen, 0, 0},
        {"title", title_screen, 23, 24},
        {"roster", roster_screen, 0, 0},
        {"roster", roster_screen, 18, 24},
    };
    for (const BlankRows& b : cases)
        for (int r = b.first; r <= b.last; ++r)
            for (int c = 0; c < 80; ++c)
                EXPECT_TRUE(blank_on_black(b.screen, r, c)) << b.name << " row " << r << " column " << c;
}

TEST(BuiltInScreens, ViewerHeaderClosesWithARuleOfGreyHalfBlocks)
{
    int blocks = 0;
    for (int c = 0; c < 80; ++c) {
        std::uint8_t ch = viewer_header[11 * kRowBytes + c * 2];
        std::uint8_t attr = viewer_header[11 * kRowBytes + c * 2 + 1];
        if (ch == 0xDC) {
            ++blocks;
            EXPECT_TRUE(attr == 0x07 || attr == 0x08 || attr == 0x0F) << "column " << c;
        } else {
            EXPECT_TRUE(blank_on_black(viewer_header, 11, c)) << "column " << c;
        }
    }
    EXPECT_GE(blocks, 60) << "a rule across the screen with a few gaps";
}

TEST(BuiltInScreens, NoAttributeBlinks)
{
    struct Screen {
        const char* name;
        const std::uint8_t* bytes;
        std::uint32_t size;
    };
    const Screen screens[] = {
        {"title", title_screen, kScreenBytes},
        {"menu background 0", menu_background_0, kScreenBytes},
        {"menu background 1", menu_background_1, kScreenBytes},
        {"menu background 2", menu_background_2, kScreenBytes},
        {"roster", roster_screen, kScreenBytes},
        {"viewer header", viewer_header, kViewerHeaderBytes},
    };
    for (const Screen& s : screens)
        for (std::uint32_t i = 1; i < s.size; i += 2)
            EXPECT_EQ(s.bytes[i] & 0x80, 0)
                << s.name << " row " << i / kRowBytes << " column " << (i % kRowBytes) / 2;
}

}  // namespace
