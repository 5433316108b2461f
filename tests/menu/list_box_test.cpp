// SPDX-License-Identifier: BSD-2-Clause
// List boxes: the bevelled frame cell by cell, the labels of the catalogue, the highlight.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "menu/menu.h"
#include "platform/pc/machine.h"
#include "platform/pc/services.h"
#include "tests/support/test_machine.h"

using namespace testing_support;

namespace {

struct Box {
    int menu, left, width, right, items;
};
const Box kBoxes[] = {{0, 2, 13, 16, 4}, {1, 18, 14, 33, 21}, {2, 40, 19, 60, 1}, {3, 62, 15, 78, 4}};

class ListBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        start_machine();
        con_set_window(1, 1, 80, 25);
        for (std::uint32_t i = 0; i < 4000; i += 2) {
            text_buffer[i] = 0xB1;
            text_buffer[i + 1] = 0x3E;  // a background to tell untouched cells by
        }
    }
    // Console positions from 1.
    static std::uint8_t ch(int col, int row) { return text_buffer[(row - 1) * kRowBytes + (col - 1) * 2]; }
    static std::uint8_t at(int col, int row)
    {
        return text_buffer[(row - 1) * kRowBytes + (col - 1) * 2 + 1];
    }
};

TEST_F(ListBox, FrameLabelsAndHighlightCellByCell)
{
    for (const Box& b : kBoxes) {
        SetUp();
        int highlighted = b.items;
        draw_list_box(b.menu, highlighted);
        int bottom = 3 + b.items;
        SCOPED_TRACE("menu " + std::to_string(b.menu));
        EXPECT_EQ(ch(b.left, 2), 0xDB);
        EXPECT_EQ(at(b.left, 2), 0x5D);
        EXPECT_EQ(ch(b.right, 2), 0xDC);
        EXPECT_EQ(at(b.right, 2), 0x58);
        EXPECT_EQ(ch(b.left, bottom), 0xDF);
        EXPECT_EQ(at(b.left, bottom), 0x5D);
        EXPECT_EQ(ch(b.right, bottom), 0xDB);
        EXPECT_EQ(at(b.right, bottom), 0x58);
        for (int c = b.left + 1; c <= b.left + b.width; ++c) {
            EXPECT_EQ(ch(c, 2), 0xDF);
            EXPECT_EQ(at(c, 2), 0x5D);
            EXPECT_EQ(ch(c, bottom), 0xDC);
            EXPECT_EQ(at(c, bottom), 0x58);
        }
        for (int item = 1; item <= b.items; ++item) {
            int row = item + 2;
            EXPECT_EQ(ch(b.left, row), 0xDB);
            EXPECT_EQ(at(b.left, row), 0x0D);
            EXPECT_EQ(ch(b.right, row), 0xDB);  // the label fills the interior exactly
            EXPECT_EQ(at(b.right, row), 0x08);
            std::string label;
            for (int c = b.left + 1; c <= b.left + b.width; ++c) {
                label += static_cast<char>(ch(c, row));
                EXPECT_EQ(at(c, row), item == highlighted ? 0x5F : 0x50);
            }
            EXPECT_EQ(label, menu_label(b.menu, item));
        }
        // Nothing outside the box is touched.
        EXPECT_EQ(at(b.left - 1, 3), 0x3E);
        EXPECT_EQ(at(b.right + 1, 3), 0x3E);
        EXPECT_EQ(at(b.left, bottom + 1), 0x3E);
        EXPECT_EQ(platform::console().attr, 0x07);
    }
    for (int c = 1; c <= 80; ++c) EXPECT_EQ(at(c, 25), 0x3E);  // row 25 is never covered
}

TEST_F(ListBox, ItemOutOfRangeHighlightsNothingAndRedrawChangesOnlyLabels)
{
    draw_list_box(3, 0);
    for (int row = 3; row <= 6; ++row) EXPECT_EQ(at(63, row), 0x50);
    std::vector<std::uint8_t> before(text_buffer, text_buffer + 4000);
    draw_list_box(3, 5);
    EXPECT_EQ(std::memcmp(before.data(), text_buffer, 4000), 0);
    draw_list_box(3, 2);
    int changed = 0;
    for (int i = 0; i < 4000; ++i) changed += before[i] != text_buffer[i];
    EXPECT_EQ(changed, 15);  // the 15 attribute bytes of item 2's label
}

TEST(Catalogue, ItemsOpenTheirArticles)
{
    struct Case {
        int menu, item, article;
    };
    const Case cases[] = {{0, 1, 1},   {0, 3, 3},   {0, 4, 99}, {1, 1, 4},  {1, 2, 5},
                          {1, 14, 17}, {1, 21, 24}, {2, 1, 25}, {3, 1, 26}, {3, 4, 29}};
    for (const Case& c : cases) EXPECT_EQ(menu_article_number(c.menu, c.item), c.article);
    const int counts[4] = {4, 21, 1, 4};
    ASSERT_EQ(menu_count(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(menu_item_count(i), counts[i]);
    const int widths[4] = {13, 14, 19, 15};
    for (int m = 0; m < 4; ++m)
        for (int i = 1; i <= menu_item_count(m); ++i)
            EXPECT_EQ(std::strlen(menu_label(m, i)), static_cast<std::size_t>(widths[m])) << m << " " << i;
    EXPECT_STREQ(menu_label(2, 1), " QUORV ZEMP's pick ");
}

}  // namespace
