// SPDX-License-Identifier: BSD-2-Clause
// The work buffer, kept in the reader's state, and its block of far memory.
#include "common/work_buffer.h"

#include "common/reader_state.h"
#include "platform/pc/services.h"

WorkBuffer& work_buffer() { return reader_state().work_buffer; }

bool reserve_work_buffer()
{
    std::uint8_t* block = far_alloc(kWorkBufferBytes);
    if (!block) return false;
    WorkBuffer& w = work_buffer();
    w.base = block;
    w.cursor = block;
    w.start = block;
    return true;
}
