// SPDX-License-Identifier: BSD-2-Clause
// Reading a recording back: the frames that Recorder wrote, as Frame values.
#pragma once

#include <string>
#include <vector>

#include "platform/pc/display.h"

namespace platform {

// Reads what Recorder wrote into dir: frames.tsv and one NNNNNN.bin per frame, in order.
// Returns false with a one-line reason (naming the file) when the directory cannot be read or a line or
// file is malformed.
// Times come back to the microsecond, as recorded.  A recording of the older eight columns
// has no cursor shape, character height or blink phase: they come back as after a mode set
// (lines 6-7; 16, or 8 in 50 rows) and the blink phase from the frame's vertical sync.
bool read_recording(const std::string& dir, std::vector<Frame>& frames, std::string& error);

}  // namespace platform
