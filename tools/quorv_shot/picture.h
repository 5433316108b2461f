// SPDX-License-Identifier: BSD-2-Clause
// A frame as the picture quorv-shot writes: the VGA's 720x400 at scale 1 or 2, in square
// pixels or stretched to 4:3.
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

// 720x400, 1440x800, 720x540 or 1440x1080.
Size picture_size(int scale, Aspect aspect);

// The blink phases a recorded frame was shown in.  Recordings keep times cut to the
// microsecond, and a frame's vertical sync may lie up to 999 ns after that.
platform::BlinkPhase recorded_phase(const platform::Frame& f);

// Colour numbers (0-15) at the picture's size.  The 4:3 stretch of a picture that has only
// its 16 colours is nearest neighbour from the whole multiple.
void draw_indices(const platform::Frame& f, int scale, Aspect aspect, std::vector<std::uint8_t>& out);

// RGBA pixels at the picture's size, scaled sharply.
void draw_rgba(const platform::Frame& f, int scale, Aspect aspect, std::vector<std::uint32_t>& out);

}  // namespace shot
