// SPDX-License-Identifier: BSD-2-Clause
// Animated GIFs written with giflib as they are made, straight into the new file, so that a
// recording of any length is drawn in the memory of a few pictures.  Every frame carries its
// own 16 colours as its local colour table, so a change of palette alone (a fade) is a new
// table over the same pixels, as it was a change of the DAC over the same video memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/quorv_pack/atomic_write.h"

struct GifFileType;

namespace shot {

// The longest delay one GIF frame holds: 16 bits of hundredths of a second.
constexpr std::int64_t kMaxGifDelayCs = 65535;

class GifWriter {
public:
    GifWriter(int width, int height);
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    // Starts the new file that takes path's place when finish() succeeds; until then, and
    // when anything fails, path is left as it was.
    bool open(const std::string& path, std::string& error);

    // Adds a picture of colour numbers 0-15 shown for delay_cs hundredths of a second.  A
    // picture that looks like the one before only lengthens that one.
    bool add(const std::vector<std::uint8_t>& pixels, const std::uint8_t palette[16][4],
             std::int64_t delay_cs, std::string& error);

    // Writes the last picture and the trailer and puts the file in place.
    bool finish(std::string& error);

private:
    struct Picture {
        std::vector<std::uint8_t> pixels;
        std::uint8_t palette[16][4] = {};
        std::int64_t delay_cs = 0;
    };
    struct Rect {
        int left, top, right, bottom;
    };
    bool start(const Picture& first, std::string& error);
    bool write(const Picture& p, std::string& error);
    bool put(const Picture& p, const Rect& r, int delay_cs, std::string& error);
    bool fail(std::string& error, const char* step);
    static int output(GifFileType* gif, const std::uint8_t* data, int length);

    int width_, height_;
    GifFileType* gif_ = nullptr;
    pack::AtomicFile file_;
    std::string write_error_;  // why the file took no more bytes
    Picture pending_, shown_;  // the picture waiting for its delay, and the last one written
    bool have_pending_ = false, have_shown_ = false;
};

}  // namespace shot
