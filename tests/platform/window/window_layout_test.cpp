// SPDX-License-Identifier: BSD-2-Clause
// The window's arithmetic: the size it starts at on screens of every size, and where the
// picture stands in it.
#include <gtest/gtest.h>

#include "platform/window/window_layout.h"

namespace {

TEST(WindowLayout, StartsTwiceThePictureWhereThatFitsElseTheLargestThatFits)
{
    // clang-format off
    struct Case {
        const char* name;
        int usable_w, usable_h;
        bool square;
        int width, height;
    } cases[] = {
        // name                                  usable       square  width  height
        {"4:3 on a large screen: 2x",            2560, 1400,  false,  1440,  1080},
        {"4:3, exactly room for 2x and frame",   1456, 1128,  false,  1440,  1080},
        {"4:3 one pixel short: shrunk to fit",   1456, 1127,  false,  1439,  1079},
        {"4:3 on a full-HD desktop",             1920, 1053,  false,  1340,  1005},
        {"square pixels on full HD: 2x",         1920, 1053,  true,   1440,  800},
        {"square pixels on a small screen",      800,  600,   true,   784,   436},
        {"4:3 on a small screen",                800,  600,   false,  736,   552},
        {"screen unknown: 1x",                   0,    0,     false,  720,   540},
        {"screen unknown, square pixels: 1x",    0,    0,     true,   720,   400},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::WindowSize s = platform::window_start_size(c.usable_w, c.usable_h, c.square);
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.height, c.height);
    }
}

TEST(WindowLayout, PictureStandsCentredOnBlackAtItsShape)
{
    // clang-format off
    struct Case {
        const char* name;
        int w, h;
        bool square;
        int whole, width, height, x, y;
    } cases[] = {
        // name                                  window       square  whole width height x    y
        {"4:3 window at 2x",                     1440, 1080,  false,  2,    1440, 1080,  0,   0},
        {"4:3 on a full-HD full screen",         1920, 1080,  false,  2,    1440, 1080,  240, 0},
        {"square pixels full screen 4:3",        1600, 1200,  true,   2,    1600, 889,   0,   155},
        {"square pixels at 2x exactly",          1440, 800,   true,   2,    1440, 800,   0,   0},
        {"4:3 in a tall narrow window",          500,  900,   false,  1,    500,  375,   0,   262},
        {"square pixels, 3x and a bit",          2200, 1300,  true,   3,    2200, 1222,  0,   39},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::SharpFit f = platform::picture_fit(c.w, c.h, c.square);
        EXPECT_EQ(f.whole, c.whole);
        EXPECT_EQ(f.width, c.width);
        EXPECT_EQ(f.height, c.height);
        EXPECT_EQ(f.x, c.x);
        EXPECT_EQ(f.y, c.y);
    }
}

}  // namespace
