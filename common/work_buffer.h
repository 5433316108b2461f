// SPDX-License-Identifier: BSD-2-Clause
// The work buffer: where articles are loaded, and the palette saved by the last fade-out.
// Shared by the whole reader: the lifecycle sets it up, the fades keep the palette in it,
// the article loader and viewers fill and read it.
#pragma once

#include <cstdint>

#include "platform/pc/dac.h"
#include "platform/pc/text_mode.h"

struct WorkBuffer {
    std::uint8_t* start;                   // where articles are loaded; never moves
    std::uint8_t* cursor;                  // the write position while an article is loaded
    std::uint8_t* base;                    // the block from far_alloc
    std::uint8_t savedPalette[kDacBytes];  // the DAC's R G B, 0-63; zero until the first fade-out
};

// The reader's one work buffer, kept in its state (reader_state.h).
WorkBuffer& work_buffer();

// Takes the work buffer's block from far memory, as the reader does at start-up, and points
// the start and the cursor at it; false when memory is short, the buffer as it was.
bool reserve_work_buffer();

constexpr std::uint32_t kWorkBufferBytes = 600 * kRowBytes;  // 600 rows
static_assert(kWorkBufferBytes == 96000);
