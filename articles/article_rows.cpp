// SPDX-License-Identifier: BSD-2-Clause
// The loaded article's rows, addressed from the work buffer's cursor as the viewers do.
#include "articles/article_rows.h"

#include "common/work_buffer.h"
#include "platform/pc/services.h"
#include "platform/pc/text_mode.h"

const std::uint8_t* article_row(std::uint32_t k) { return work_buffer().cursor + k * kRowBytes; }

void write_article_row(std::uint8_t screen_row, std::uint32_t k)
{
    const std::uint8_t* row = article_row(k);
    for (std::uint8_t c = 0; c < kTextColumns; ++c) {
        vid_set_cursor(0, screen_row, c);
        vid_write_cell(row[c * 2], row[c * 2 + 1], 0, 1);
    }
}
