// SPDX-License-Identifier: BSD-2-Clause
// Animated GIFs made in memory with giflib.  Every frame carries its own 16 colours as its
// local colour table, so a change of palette alone (a fade) is a new table over the same
// pixels, as it was a change of the DAC over the same video memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GifFileType;

namespace shot {

class GifWriter {
public:
    GifWriter(int width, int height);
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    // Adds a picture of colour numbers 0-15 shown for delay_cs hundredths of a second.  A
    // picture that looks like the one before only lengthens that one.
    bool add(const std::vector<std::uint8_t>& pixels, const std::uint8_t palette[16][4], int delay_cs,
             std::string& error);

    // Writes the last picture and the trailer; the file's bytes are in out.
    bool finish(std::vector<std::uint8_t>& out, std::string& error);

private:
    struct Picture {
        std::vector<std::uint8_t> pixels;
        std::uint8_t palette[16][4] = {};
        int delay_cs = 0;
    };
    bool start(const Picture& first, std::string& error);
    bool write(const Picture& p, std::string& error);
    bool fail(std::string& error, const char* step);

    int width_, height_;
    GifFileType* gif_ = nullptr;
    std::vector<std::uint8_t> bytes_;
    Picture pending_, shown_;  // the picture waiting for its delay, and the last one written
    bool have_pending_ = false, have_shown_ = false;
};

}  // namespace shot
