// SPDX-License-Identifier: BSD-2-Clause
// A frame as the picture quorv-shot writes: the VGA's 720x400 (640x400 with 8-dot
// characters) at scale 1 or 2, in square pixels or stretched to 4:3.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pc/display.h"
#include "platform/picture/raster.h"
#include "tools/quorv_shot/cli.h"

namespace shot {

struct Size {
    int width, height;
};

// 720x400, 1440x800, 720x540 or 1440x1080 for the VGA's picture `width` dots wide (720);
// 640x400 ... 1280x960 for 640.
Size picture_size(int scale, Aspect aspect, int width = platform::kPictureWidth);

// The blink phases a recorded frame was shown in.  Recordings keep times cut to the
// microsecond, and a frame's vertical sync may lie up to 999 ns after that.
platform::BlinkPhase recorded_phase(const platform::Frame& f);

// Colour numbers (0-15) at the size of a picture `width` dots wide.  The 4:3 stretch of a
// picture that has only its 16 colours is nearest neighbour from the whole multiple; a frame
// of the other dot width is scaled to the width, as a monitor filled its screen with either.
void draw_indices(const platform::Frame& f, int scale, Aspect aspect, std::vector<std::uint8_t>& out,
                  int width = platform::kPictureWidth);

// RGBA pixels at the picture's size, scaled sharply.
void draw_rgba(const platform::Frame& f, int scale, Aspect aspect, std::vector<std::uint32_t>& out,
               int width = platform::kPictureWidth);

}  // namespace shot
