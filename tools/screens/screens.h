// SPDX-License-Identifier: BSD-2-Clause
// The six built-in screens, each drawn by its own file.
#pragma once

#include "canvas.h"

Screen title();
Screen menu_background(int variant);  // 0, 1 or 2; the menu bar of row 1 included
Screen roster();
Screen header();  // 12 rows: masthead and the rule under it
