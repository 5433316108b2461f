// SPDX-License-Identifier: BSD-2-Clause
// The pull-down list box: a raised magenta panel under the menu's title, lit along its top
// and left, shadowed along its right and bottom, one label per item.
#include "common/contents.h"
#include "menu/menu.h"
#include "platform/pc/cp437.h"
#include "platform/pc/services.h"

namespace {

// Box geometry, from the issue's menu: left edge column, interior width (the label width),
// right edge column.
struct BoxGeometry {
    int left;
    int width;
    int right;
};

BoxGeometry box_of(int menu)
{
    const issue::Menu& m = shown_issue().menus[static_cast<std::size_t>(menu)];
    return {m.box_left, m.box_width, m.box_left + m.box_width + 1};
}

using platform::cp437::kFullBlock;
using platform::cp437::kLowerHalf;
using platform::cp437::kUpperHalf;

constexpr std::uint8_t kLitEdge = 0x5D;      // light magenta on magenta
constexpr std::uint8_t kLeftEdge = 0x0D;     // light magenta on black
constexpr std::uint8_t kLabel = 0x50;        // black on magenta
constexpr std::uint8_t kHighlight = 0x5F;    // white on magenta
constexpr std::uint8_t kRightEdge = 0x08;    // dark grey on black
constexpr std::uint8_t kShadowEdge = 0x58;   // dark grey on magenta
constexpr std::uint8_t kDefaultAttr = 0x07;  // light grey on black

void put_glyphs(std::uint8_t glyph, int count)
{
    char text[2] = {static_cast<char>(glyph), 0};
    for (int i = 0; i < count; ++i) con_print("%s", text);
}

}  // namespace

std::int16_t draw_list_box(int menu, int item)
{
    const BoxGeometry box = box_of(menu);
    int items = menu_item_count(menu);
    int bottom = 3 + items;

    con_set_attr(kLitEdge);
    con_goto(box.left, 2);
    put_glyphs(kFullBlock, 1);
    put_glyphs(kUpperHalf, box.width);

    for (int n = 1; n <= items; ++n) {
        int row = n + 2;
        con_set_attr(kLeftEdge);
        con_goto(box.left, row);
        put_glyphs(kFullBlock, 1);
        con_set_attr(n == item ? kHighlight : kLabel);
        con_goto(box.left + 1, row);
        con_print("%s", menu_label(menu, n));
        con_set_attr(kRightEdge);
        con_goto(box.right, row);
        put_glyphs(kFullBlock, 1);
    }

    con_goto(box.left, bottom);
    con_set_attr(kLitEdge);
    put_glyphs(kUpperHalf, 1);
    con_goto(box.right, 2);
    con_set_attr(kShadowEdge);
    put_glyphs(kLowerHalf, 1);
    con_goto(box.left + 1, bottom);
    con_set_attr(kShadowEdge);
    put_glyphs(kLowerHalf, box.width);
    put_glyphs(kFullBlock, 1);

    con_set_attr(kDefaultAttr);
    return 0;
}
