// SPDX-License-Identifier: BSD-2-Clause
// The menu: catalogue of items, list boxes, and the controller that runs until Esc.
#pragma once

#include <cstdint>

#include "issue/issue.h"

// The issue's menus, in the bar's order (the magazine has 4).
int menu_count();

// Items of a menu (the magazine's: 4, 21, 1, 4).
std::int16_t menu_item_count(int menu);

// Article number of item n of a menu, from 1 (99 opens the roster).
std::int16_t menu_article_number(int menu, int item);

// The label of item n of a menu, exactly as wide as the box's interior.
const char* menu_label(int menu, int item);

// The viewer that shows item n of a menu.
issue::Viewer menu_item_viewer(int menu, int item);

// Draws a menu's list box with one item highlighted (none if out of range); leaves attribute 7.
std::int16_t draw_list_box(int menu, int item);

// Runs the menu until Esc; returns 1.
std::int16_t run_menu();
