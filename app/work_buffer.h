// The work buffer: where articles are loaded, and the palette saved by the last fade-out.
#pragma once

#include <cstdint>

struct WorkBuffer {
    std::uint8_t* start;   // where articles are loaded; never moves
    std::uint8_t* cursor;  // the write position while an article is loaded
    std::uint8_t* base;    // the block from far_alloc
    std::uint8_t savedPalette[768];  // 256 DAC entries, R G B, 0-63; zero until the first fade-out
};

// One global record in zero-initialised storage.
extern WorkBuffer work_buffer;

constexpr std::uint32_t kWorkBufferBytes = 96000;  // 600 rows of 160 bytes
