// Records every presented frame to a directory: frames.tsv and one raw screen per frame.
#pragma once

#include <cstdio>
#include <string>

#include "platform/display.h"

namespace platform {

class Recorder {
public:
    // Creates the directory if needed; returns false with a reason when it cannot be written.
    bool open(const std::string& dir, std::string& error);
    void record(const Frame& frame);
    void close();
    ~Recorder();

private:
    std::string dir_;
    std::FILE* index_ = nullptr;
};

}  // namespace platform
