// SPDX-License-Identifier: BSD-2-Clause
// The browser's display: each frame drawn by the VGA rasteriser into pixels that the page
// puts on its canvas, keys from the page, and waits that give the browser its turn.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/pc/display.h"

namespace platform {

// How the screen stands when the display tells the page's entry about it.
enum class WebRest {
    kFlying,  // at rest for a moment while the start-up keys are typed: nothing is said yet
    kStill,   // the reader waits for a key, and nothing waits to be shown
    kEnded,   // the program has ended on this screen
};

struct WebPageSetup {
    // Keys (KeyboardEvent.key names) typed one at each key wait from the reader's first
    // key wait on, virtual time running free until the reader waits after the last one;
    // then real time again.  A link into the magazine is such a road.
    std::vector<std::string> start_keys;
    // Told of the screen whenever the reader waits for a key with it shown, and at the end.
    void (*at_rest)(const Frame& frame, WebRest rest) = nullptr;
    // Whether a file the program opens waits for the page's data file (false when the run's
    // files are all in memory).
    bool await_data = true;
};

// Thrown out of the run at a wait once the page has opened a piece or a pack to show instead:
// the program's entry catches it and starts that.
struct WebGiveWay {};

std::unique_ptr<Display> open_web_display(const WebPageSetup& setup);

}  // namespace platform
