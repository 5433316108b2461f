// SPDX-License-Identifier: BSD-2-Clause
// Writes a stand-in quorv.dat with the exact layout of the article table: every row says
// which article and row it is, in a few colours, so a reader of it can tell what is shown.
// Usage: quorv-make-placeholder OUT.dat
#include <cstdio>
#include <cstring>
#include <vector>

#include "articles/article_table.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: quorv-make-placeholder OUT.dat\n");
        return 2;
    }
    std::vector<unsigned char> data;
    for (int a = 0; a < article_count(); ++a) {
        for (std::uint32_t r = 0; r < article_table().row_count[a]; ++r) {
            unsigned char row[kRowBytes];
            std::uint8_t bar = static_cast<std::uint8_t>(1 + (a % 6));  // a colour per article
            for (int c = 0; c < 80; ++c) {
                row[c * 2] = 0x20;
                row[c * 2 + 1] = 0x07;
            }
            char text[81];
            std::snprintf(text, sizeof text, "article %02d  row %03u of %03u", a + 1, r,
                          article_table().row_count[a]);
            for (int c = 0; text[c]; ++c) {
                row[(2 + c) * 2] = static_cast<unsigned char>(text[c]);
                row[(2 + c) * 2 + 1] = 0x0F;
            }
            // A bar whose length is the row number within its ten, in the article's colour.
            for (std::uint32_t c = 0; c < 10; ++c) {
                row[(40 + c) * 2] = c <= r % 10 ? 0xDB : 0xFA;
                row[(40 + c) * 2 + 1] = c <= r % 10 ? bar : 0x08;
            }
            row[79 * 2] = static_cast<unsigned char>('0' + r % 10);
            row[79 * 2 + 1] = static_cast<std::uint8_t>(0x08 + (r % 8));
            data.insert(data.end(), row, row + kRowBytes);
        }
    }
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(data.data(), 1, data.size(), f) != data.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "quorv-make-placeholder: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
