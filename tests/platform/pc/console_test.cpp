// SPDX-License-Identifier: BSD-2-Clause
// Console output: control characters, wrapping and scrolling in the window, and the
// cursor it shares with the BIOS.
#include <gtest/gtest.h>

#include "platform/pc/machine.h"
#include "platform/pc/services.h"
#include "tests/support/test_machine.h"

using namespace testing_support;

namespace {

int cursor_col() { return platform::video().cursor_col[0]; }
int cursor_row() { return platform::video().cursor_row[0]; }

class Console : public ::testing::Test {
protected:
    void SetUp() override
    {
        start_machine();
        con_set_window(1, 1, 80, 25);
        con_set_attr(0x1E);
        con_clear();
    }
};

TEST_F(Console, ClearFillsTheWindowInTheCurrentAttributeAndHomesTheCursor)
{
    for (int r = 0; r < 25; ++r) {
        EXPECT_EQ(screen_text(r, 0, 80), std::string(80, ' '));
        EXPECT_EQ(screen_attr(r, 79), 0x1E);
    }
    EXPECT_EQ(cursor_row(), 0);
    EXPECT_EQ(cursor_col(), 0);
}

TEST_F(Console, ControlCharactersMoveTheCursor)
{
    con_goto(5, 3);
    con_print("ab\ncd\rX\b\bY\a");
    EXPECT_EQ(screen_text(2, 4, 2), "ab");
    EXPECT_EQ(screen_text(3, 0, 1), "Y");   // CR to column 1, backspace stops at the edge
    EXPECT_EQ(screen_text(3, 6, 2), "cd");  // LF keeps the column
    EXPECT_EQ(cursor_row(), 3);
    EXPECT_EQ(cursor_col(), 1);
}

TEST_F(Console, TextWrapsAtTheRightEdgeAndScrollsAtTheBottom)
{
    con_goto(79, 24);
    con_print("%s", "xyz");
    EXPECT_EQ(screen_text(23, 78, 2), "xy");
    EXPECT_EQ(screen_text(24, 0, 1), "z");
    con_goto(1, 25);
    con_print("bottom\n");
    // The window moved up one row: the new last row is blank in the current attribute.
    EXPECT_EQ(screen_text(23, 0, 6), "bottom");
    EXPECT_EQ(screen_text(24, 0, 80), std::string(80, ' '));
    EXPECT_EQ(screen_attr(24, 0), 0x1E);
    EXPECT_EQ(cursor_row(), 24);
}

TEST_F(Console, PositionsOutsideTheWindowAreIgnored)
{
    con_goto(10, 10);
    con_goto(81, 1);
    con_goto(1, 26);
    con_goto(0, 5);
    EXPECT_EQ(cursor_row(), 9);
    EXPECT_EQ(cursor_col(), 9);
}

TEST_F(Console, PrintTakesArgumentsAsTextNeverAsFormats)
{
    con_print("%s", "100%d");
    EXPECT_EQ(screen_text(0, 0, 5), "100%d");
}

TEST_F(Console, CursorShapes)
{
    con_cursor(0);
    platform::Frame f;
    EXPECT_EQ(platform::video().cursor_start & 0x20, 0x20);
    con_cursor(2);
    EXPECT_EQ(platform::video().cursor_start, 6);
    EXPECT_EQ(platform::video().cursor_end, 7);
}

}  // namespace
