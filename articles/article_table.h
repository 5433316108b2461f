// SPDX-License-Identifier: BSD-2-Clause
// The article table: where each of the 29 articles lies in quorv.dat.
// The data file has no index of its own; these two columns are the whole of its layout.
#pragma once

#include <cstdint>

#include "platform/pc/text_mode.h"  // kRowBytes: a row of the data file is a row of the screen

constexpr int kArticleTableSize = 50;  // room for 50 entries; 0-28 are used
constexpr int kArticleCount = 29;
constexpr std::uint32_t kDataFileRows = 3497;

struct ArticleTable {
    std::uint32_t row_count[kArticleTableSize];
    std::uint32_t start_row[kArticleTableSize];
};

// Entry n - 1 describes article n.  Each article starts where the one before it ends.
inline constexpr ArticleTable article_table = {
    {50,  86,  75,  16, 151, 119, 163, 146, 104, 199, 85, 185, 123, 200, 61,
     157, 198, 108, 92, 112, 139, 138, 164, 199, 11,  99, 115, 86,  116},
    {0,    50,   136,  211,  227,  378,  497,  660,  806,  910,  1109, 1194, 1379, 1502, 1702,
     1763, 1920, 2118, 2226, 2318, 2430, 2569, 2707, 2871, 3070, 3081, 3180, 3295, 3381},
};

constexpr bool article_table_is_contiguous()
{
    std::uint32_t next = 0;
    for (int i = 0; i < kArticleCount; ++i) {
        if (article_table.start_row[i] != next) return false;
        next += article_table.row_count[i];
    }
    for (int i = kArticleCount; i < kArticleTableSize; ++i)
        if (article_table.row_count[i] != 0 || article_table.start_row[i] != 0) return false;
    return next == kDataFileRows;
}
static_assert(article_table_is_contiguous(), "articles lie back to back and fill 3,497 rows");
