// SPDX-License-Identifier: BSD-2-Clause
// Composition: where the screen stands in a terminal of each size, and how much of each
// glyph is ink.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace platform
