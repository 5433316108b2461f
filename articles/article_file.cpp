// SPDX-License-Identifier: BSD-2-Clause
// Loading an article: its rows are read from quorv.dat into the work buffer, one byte at a
// time through the file service, at the place the article table gives.
#include "articles/articles.h"
#include "common/contents.h"
#include "common/work_buffer.h"
#include "platform/pc/services.h"

std::uint32_t load_article(int n)
{
    const issue::Article* article = numbered_article(n);
    if (!article || article->rows == 0) {  // never offered by the menu
        con_clear();
        return 0;
    }
    std::uint32_t rows = article->rows;
    std::uint32_t offset = article_offset(n);
    std::uint32_t bytes = rows * kRowBytes;

    work_buffer().cursor = work_buffer().start;
    con_clear();
    DosFile* file = file_open_read(kDataFileName, "rb");
    if (!file) {
        con_print("\n\rFuckin' QUORV data file is missing, ya dope.\n\r");
        exit_program(kExitFatal);
    }
    file_seek(file, offset, 0);
    for (std::uint32_t i = 0; i < bytes; ++i) {
        int c = file_getc(file);
        // A file that ends early, or a read error, would otherwise fill the article with
        // FFh cells and no word of what went wrong.
        if (c < 0) report_damaged_data_file();
        *work_buffer().cursor = static_cast<std::uint8_t>(c);
        ++work_buffer().cursor;
    }
    file_close(file);
    work_buffer().cursor = work_buffer().start;
    return rows;
}
