// A stand-in for the one reader of recordings (platform/recording.h), with its interface,
// until that reader is on this branch; then this file and recording_stopgap.cpp go and
// quorv-shot includes platform/recording.h instead.
#pragma once

#include <string>
#include <vector>

#include "platform/display.h"

namespace platform {

// Reads what Recorder wrote into dir: frames.tsv (8 columns, or 12 with the cursor shape,
// character height and blink phase) and one NNNNNN.bin per frame.  Returns false with a
// one-line reason, naming the file, when the recording cannot be read or is malformed.
bool read_recording(const std::string& dir, std::vector<Frame>& frames, std::string& error);

}  // namespace platform
