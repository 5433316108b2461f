// SPDX-License-Identifier: BSD-2-Clause
// The browser's display: each frame drawn by the VGA rasteriser into pixels that the page
// puts on its canvas, keys from the page, and waits that give the browser its turn.
#pragma once

#include <memory>

#include "platform/pc/display.h"

namespace platform {

std::unique_ptr<Display> open_web_display();

}  // namespace platform
