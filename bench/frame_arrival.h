// SPDX-License-Identifier: BSD-2-Clause
// When each frame of a real-time run reached the terminal: the frames the program recorded
// (QUORV_RECORD), and the stream of bytes it wrote, timestamped chunk by chunk as they
// arrived.  Rendering the recorded frames again with the same renderer finds each frame's
// bytes in the stream, in order, and so the moment its last byte arrived.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "bench/reference_run.h"

namespace bench {

struct Chunk {
    platform::Nanos t;  // when it arrived
    std::size_t end;    // bytes received so far, this chunk included
};

// Bytes before a frame's own (the display's synchronized-output brackets, say) that the
// search steps over.
constexpr std::size_t kFrameSlack = 64;

// Frames in a row that the display may have left out, writing a later one instead, because
// the terminal was behind.
constexpr std::size_t kMostDropped = 8;

// Fills arrival with the arrival time of each frame's last byte, empty where a frame wrote
// nothing or was left out, for a terminal of cols x rows in 24-bit colour.  Returns false
// when a frame's bytes are not where they should be in the stream.
bool find_frames(const std::vector<platform::Frame>& frames, const std::string& stream,
                 const std::vector<Chunk>& chunks, int cols, int rows,
                 std::vector<std::optional<platform::Nanos>>& arrival);

}  // namespace bench
