// SPDX-License-Identifier: BSD-2-Clause
// The VGA's timing in mode 3: the frame, the vertical sync and the blink counters.  Apart
// from the machine, so that what draws or reads frames (the rasteriser, recordings, the
// window) counts vertical syncs and blink phases as the machine does, without its internals.
#pragma once

#include <cstdint>

namespace platform {

using Nanos = std::int64_t;

// Timing of the VGA in mode 3: 449 lines of 31.777 us make a frame of 14.268 ms (70.087 Hz).
// The vsync pulse begins at line 412 and lasts two lines, 63.6 us, until line 414.
constexpr Nanos kLineNs = 31777;
constexpr int kLinesPerFrame = 449;
constexpr Nanos kFrameNs = kLineNs * kLinesPerFrame;
constexpr int kVsyncFirstLine = 412;
constexpr int kVsyncEndLine = 414;
constexpr Nanos kVsyncStartNs = kVsyncFirstLine * kLineNs;  // within each frame

// Vertical syncs passed by virtual time t; the machine presents each frame at one.
constexpr std::uint64_t vsyncs_by(Nanos t)
{
    if (t < kVsyncStartNs) return 0;
    return static_cast<std::uint64_t>((t - kVsyncStartNs) / kFrameNs) + 1;
}

// Attribute bit 7 blinks: 16 frames shown, 16 hidden.  The hardware cursor blinks twice as
// fast, from the same frame counter: 8 frames shown, 8 hidden.
constexpr int kBlinkFrames = 16;
constexpr int kCursorBlinkFrames = 8;

}  // namespace platform
