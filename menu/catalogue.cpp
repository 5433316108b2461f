// SPDX-License-Identifier: BSD-2-Clause
// The menu catalogue, read from the issue shown: the menus, each menu's items, the article
// each item opens and its label filled to the box.
#include "common/contents.h"
#include "menu/menu.h"

namespace {

// The article (index into the issue's articles) of item n of a menu, from 1.
int item_article(int menu, int item)
{
    return shown_index().items[static_cast<std::size_t>(menu)][static_cast<std::size_t>(item - 1)];
}

}  // namespace

int menu_count() { return static_cast<int>(shown_issue().menus.size()); }

std::int16_t menu_item_count(int menu)
{
    return static_cast<std::int16_t>(shown_index().items[static_cast<std::size_t>(menu)].size());
}

std::int16_t menu_article_number(int menu, int item)
{
    return static_cast<std::int16_t>(
        shown_index().number[static_cast<std::size_t>(item_article(menu, item))]);
}

const char* menu_label(int menu, int item)
{
    return shown_index().padded[static_cast<std::size_t>(item_article(menu, item))].c_str();
}

issue::Viewer menu_item_viewer(int menu, int item)
{
    return shown_issue().articles[static_cast<std::size_t>(item_article(menu, item))].viewer;
}
