// SPDX-License-Identifier: BSD-2-Clause
// The six built-in screens, each drawn by its own file on the build's drawing surface.
#pragma once

#include "common/screens.h"
#include "tools/draw/draw.h"

using namespace draw;

Canvas title();
Canvas menu_background(int variant);  // 0, 1 or 2; the menu bar of row 1 included
Canvas roster();
Canvas header();  // 12 rows: masthead and the rule under it
