// SPDX-License-Identifier: BSD-2-Clause
// The menu controller: keeps the current background, menu bar markers and list box on
// screen, moves through the menus with the cursor keys, cycles the backgrounds with F1,
// and opens the chosen item's article on Enter.
#include "menu/menu.h"
#include "articles/articles.h"
#include "common/screens.h"
#include "effects/effects.h"
#include "platform/pc/key_codes.h"
#include "platform/pc/services.h"

std::int16_t background_index = 0;

namespace {

// Menu bar markers, console positions (column, row): a white right-pointing triangle
// before each title and a dark grey left-pointing one after it.
struct MarkerPair {
    int left_col;
    int right_col;
};
// clang-format off
static const MarkerPair kMarkers[kMenuCount] = {
    // ► col  ◄ col
    {  1,     13 },
    { 19,     32 },
    { 40,     60 },
    { 68,     79 },
};
// clang-format on
static_assert(sizeof kMarkers / sizeof kMarkers[0] == kMenuCount);

const std::uint8_t* current_background()
{
    if (background_index == 1) return menu_background_1;
    if (background_index == 2) return menu_background_2;
    return menu_background_0;
}

void background_refresh()
{
    wait_retrace();
    far_copy(text_buffer, current_background(), kScreenBytes);
}

// The reader's place at a menu: menus count from 1 there, as items do.
void at_menu(int menu, int item) { set_place(platform::Place::at_menu(menu + 1, item)); }

void draw_overlay(int menu, int item)
{
    con_set_attr(0x0F);
    con_goto(kMarkers[menu].left_col, 1);
    con_putc(0x10);
    con_goto(kMarkers[menu].right_col, 1);
    con_set_attr(0x08);
    con_putc(0x11);
    draw_list_box(menu, item);
}

}  // namespace

std::int16_t run_menu()
{
    std::int16_t menu = 0;
    std::int16_t item = 1;
    at_menu(menu, item);
    background_refresh();
    for (;;) {
        at_menu(menu, item);
        draw_overlay(menu, item);
        std::uint8_t key = key_read();
        if (key == kKeyEsc) return 1;
        if (key != kKeyExtended) {
            if (key == kKeyEnter) {
                std::int16_t article = menu_article_number(menu, item);
                if (menu_viewer(menu) == kArtViewer)
                    view_art_article(article);
                else
                    view_text_article(article);
            }
            at_menu(menu, item);
            background_refresh();
            continue;
        }
        switch (key_read()) {
        case kScanF1:
            background_index = static_cast<std::int16_t>(background_index + 1);
            if (background_index > 2) background_index = 0;
            push_transition(current_background());
            break;
        case kScanDown: item = item < menu_item_count[menu] ? static_cast<std::int16_t>(item + 1) : 1; break;
        case kScanUp: item = item > 1 ? static_cast<std::int16_t>(item - 1) : menu_item_count[menu]; break;
        case kScanRight:
            menu = menu < 3 ? static_cast<std::int16_t>(menu + 1) : 0;
            item = 1;
            at_menu(menu, item);
            background_refresh();
            break;
        case kScanLeft:
            menu = menu > 0 ? static_cast<std::int16_t>(menu - 1) : 3;
            item = 1;
            at_menu(menu, item);
            background_refresh();
            break;
        default: break;
        }
    }
}
