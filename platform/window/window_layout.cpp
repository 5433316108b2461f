// SPDX-License-Identifier: BSD-2-Clause
// The window's arithmetic, apart from SDL so that it is tested on its own.
#include "platform/window/window_layout.h"

#include "platform/picture/raster.h"

namespace platform {
namespace {

// What a window manager's frame (title bar and borders) takes of the usable area, at most.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 48;

constexpr int kStartScale = 2;

// 0:0 is sharp_fit's square pixels.
int aspect_w(bool square_pixels) { return square_pixels ? 0 : 4; }
int aspect_h(bool square_pixels) { return square_pixels ? 0 : 3; }

}  // namespace

WindowSize picture_size(bool square_pixels)
{
    return {kPictureWidth, square_pixels ? kPictureHeight : kPictureWidth * 3 / 4};
}

WindowSize window_start_size(int usable_w, int usable_h, bool square_pixels)
{
    const WindowSize one = picture_size(square_pixels);
    const WindowSize two = {one.width * kStartScale, one.height * kStartScale};
    const int room_w = usable_w - kFrameWidth, room_h = usable_h - kFrameHeight;
    if (room_w <= 0 || room_h <= 0) return one;  // the screen's size is unknown
    if (two.width <= room_w && two.height <= room_h) return two;
    SharpFit fit = picture_fit(room_w, room_h, square_pixels);
    return {fit.width, fit.height};
}

SharpFit picture_fit(int w, int h, bool square_pixels)
{
    return sharp_fit(kPictureWidth, kPictureHeight, w, h, aspect_w(square_pixels), aspect_h(square_pixels));
}

}  // namespace platform
