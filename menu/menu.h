// SPDX-License-Identifier: BSD-2-Clause
// The menu: catalogue of items, list boxes, and the controller that runs until Esc.
#pragma once

#include <cstdint>

constexpr int kMenuCount = 4;

// Items per menu (4, 21, 1, 4); ten entries, the last six 0.
extern const std::int16_t menu_item_count[10];

// Article number of item n of a menu (entry n; entry 0 is never read).
std::int16_t menu_article_number(int menu, int item);

// The label of item n of a menu, exactly as wide as the box's interior.
const char* menu_label(int menu, int item);

// Draws a menu's list box with one item highlighted (none if out of range); leaves attribute 7.
std::int16_t draw_list_box(int menu, int item);

// The background index: 1 selects menu background 1, 2 menu background 2, else 0.
extern std::int16_t background_index;

// Runs the menu until Esc; returns 1.
std::int16_t run_menu();
