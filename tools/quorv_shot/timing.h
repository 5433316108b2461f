// SPDX-License-Identifier: BSD-2-Clause
// Which frames of a recording a picture shows, and for how long each shows in a GIF.
#pragma once

#include <cstddef>
#include <cstdint>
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
    std::size_t frame;      // index into the recording
    std::int64_t delay_cs;  // hundredths of a second, however long
};

// GIF delays are whole hundredths: each frame starts at its time rounded to one, so the
// rounding never adds up and the whole lasts (end - start) rounded, exactly.  No frame shows
// for less than min_delay_cs (browsers show shorter delays as 1/10 s), and none shows before
// its time: while the frame before has not had min_delay_cs, a frame waits, and the newest
// frame due when the wait ends is shown (those it overtook are left out).  A frame that can
// no longer have min_delay_cs before the end is left out too, and the frame before it shows
// on to the end.  So the picture is at any moment that of a frame on screen then or, by less
// than min_delay_cs, just before.
std::vector<Shown> gif_timing(const std::vector<platform::Nanos>& times, const Selection& s,
                              std::int64_t min_delay_cs);

constexpr std::int64_t kMinDelayCs = 2;

}  // namespace shot
