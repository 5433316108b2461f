// SPDX-License-Identifier: BSD-2-Clause
// The menu controller: keeps the current background, menu bar markers and list box on
// screen, moves through the menus with the cursor keys, cycles the backgrounds with F1,
// and opens the chosen item's article on Enter.
#include "menu/menu.h"
#include "articles/articles.h"
#include "common/contents.h"
#include "common/reader_state.h"
#include "common/screens.h"
#include "effects/effects.h"
#include "platform/pc/key_codes.h"
#include "platform/pc/services.h"

namespace {

// Menu bar markers, console positions (column, row 1): a white right-pointing triangle
// in the column before the menu's title and a dark grey left-pointing one after it.
struct MarkerPair {
    int left_col;
    int right_col;
};

MarkerPair markers_of(int menu)
{
    const issue::Menu& m = shown_issue().menus[static_cast<std::size_t>(menu)];
    return {m.column - 1, m.column + static_cast<int>(m.title.size())};
}

const std::uint8_t* current_background()
{
    const int background = reader_state().background;
    if (background == 1) return issue_screen(issue::kBackdrop2);
    if (background == 2) return issue_screen(issue::kBackdrop3);
    return issue_screen(issue::kBackdrop1);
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
    MarkerPair markers = markers_of(menu);
    con_goto(markers.left_col, 1);
    con_putc(0x10);
    con_goto(markers.right_col, 1);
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
                issue::Viewer viewer = menu_item_viewer(menu, item);
                if (viewer == issue::Viewer::kArt || viewer == issue::Viewer::kTall)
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
            reader_state().background = (reader_state().background + 1) % 3;
            push_transition(current_background());
            break;
        case kScanDown: item = item < menu_item_count(menu) ? static_cast<std::int16_t>(item + 1) : 1; break;
        case kScanUp: item = item > 1 ? static_cast<std::int16_t>(item - 1) : menu_item_count(menu); break;
        case kScanRight:
            menu = menu < menu_count() - 1 ? static_cast<std::int16_t>(menu + 1) : 0;
            item = 1;
            at_menu(menu, item);
            background_refresh();
            break;
        case kScanLeft:
            menu =
                menu > 0 ? static_cast<std::int16_t>(menu - 1) : static_cast<std::int16_t>(menu_count() - 1);
            item = 1;
            at_menu(menu, item);
            background_refresh();
            break;
        default: break;
        }
    }
}
