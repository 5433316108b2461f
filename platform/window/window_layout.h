// SPDX-License-Identifier: BSD-2-Clause
// Where the VGA's picture stands in a window: its shape (4:3 as a CRT showed it, or square
// pixels), the size a window starts at, and the picture's place in a window of any size.
#pragma once

#include "platform/picture/sharp_scale.h"

namespace platform {

struct WindowSize {
    int width = 0, height = 0;
};

// The picture at scale 1: 720x540 at 4:3, 720x400 in square pixels.
WindowSize picture_size(bool square_pixels);

// The size a window starts at in a usable area of the screen: twice the picture where that
// fits, else the largest of its shape that fits.  Room is left for the window's frame.
WindowSize window_start_size(int usable_w, int usable_h, bool square_pixels);

// The picture in an area of w x h pixels: as large as fits, centred, black around it.
SharpFit picture_fit(int w, int h, bool square_pixels);

}  // namespace platform
