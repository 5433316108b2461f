// SPDX-License-Identifier: BSD-2-Clause
// Draws the reader's six built-in screens and writes them as raw rows (160 bytes a row):
// title.bin, menu0.bin, menu1.bin, menu2.bin, roster.bin (25 rows each) and header.bin (12).
// The menu bar of row 1 and the header's closing rule are fixed cells the reader relies on.
#include <cstdio>
#include <string>

#include "screens.h"

namespace {

// The reader draws over these screens and fades them in, so some of their rows must stay
// empty and the header's last row must stay a plain grey rule; art that strays there is a
// mistake worth stopping the build for.
bool rows_blank(const Canvas& s, int from, int to, const char* name)
{
    for (int r = from; r <= to; ++r)
        for (int c = 0; c < 80; ++c) {
            std::uint8_t ch = cell_at(s, c, r).ch, a = cell_at(s, c, r).attr;
            if (!((ch == 0x20 && a == 0x07) || (ch == 0 && a == 0))) {
                std::fprintf(stderr, "quorv-draw-screens: %s: row %d, column %d is not blank\n", name, r + 1,
                             c + 1);
                return false;
            }
        }
    return true;
}

bool rule_plain(const Canvas& s, int r)
{
    for (int c = 0; c < 80; ++c) {
        std::uint8_t ch = cell_at(s, c, r).ch, a = cell_at(s, c, r).attr;
        bool ok = (ch == 0xDC && (a == 0x07 || a == 0x08 || a == 0x0F)) || (ch == 0x20 && a == 0x07);
        if (!ok) {
            std::fprintf(stderr, "quorv-draw-screens: header rule: column %d is not a grey half block\n",
                         c + 1);
            return false;
        }
    }
    return true;
}

bool write(const std::string& path, const Canvas& s)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::vector<std::uint8_t> bytes = to_bytes(s);
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: quorv-draw-screens OUTDIR\n");
        return 2;
    }
    std::string dir = argv[1];
    Canvas t = title(), r = roster(), h = header();
    if (!rows_blank(t, 0, 0, "title") || !rows_blank(t, 23, 24, "title") || !rows_blank(r, 0, 0, "roster") ||
        !rows_blank(r, 18, 24, "roster") || !rule_plain(h, 11))
        return 1;
    bool ok = write(dir + "/title.bin", t) && write(dir + "/menu0.bin", menu_background(0)) &&
              write(dir + "/menu1.bin", menu_background(1)) &&
              write(dir + "/menu2.bin", menu_background(2)) && write(dir + "/roster.bin", r) &&
              write(dir + "/header.bin", h);
    if (!ok) {
        std::fprintf(stderr, "quorv-draw-screens: cannot write to %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
