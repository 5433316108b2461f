// SPDX-License-Identifier: BSD-2-Clause
// Which frames of a recording a picture shows, and for how long each shows in a GIF.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/pc/display.h"
#include "tools/quorv_shot/cli.h"

namespace shot {

// Frames first to last of the recording, shown from virtual time `start` to `end`.
struct Selection {
    std::size_t first = 0, last = 0;
    platform::Nanos start = 0, end = 0;
};

// The frames of a range, given the recording's frame times.  By index: from the first
// frame's time to the time of the frame after the last (or `hold` after the last when the
// recording ends there).  By time: from A to B (the frames on screen then); without B, to
// the end as by index.  False with a one-line reason when the range has no frame.
bool select_frames(const std::vector<platform::Nanos>& times, const Range& range, platform::Nanos hold,
                   Selection& out, std::string& error);

struct Shown {
    std::size_t frame;  // index into the recording
    int delay_cs;       // hundredths of a second
};

// GIF delays are whole hundredths: each frame starts at its time rounded to one, so the
// rounding never adds up and the whole lasts (end - start) rounded.  A frame that would
// show for less than min_delay_cs gives its place to the frame after it (browsers show
// shorter delays as 1/10 s); the last frame of the selection always shows, for at least
// min_delay_cs when there is time for it.
std::vector<Shown> gif_timing(const std::vector<platform::Nanos>& times, const Selection& s,
                              int min_delay_cs);

constexpr int kMinDelayCs = 2;

}  // namespace shot
