// Draws the reader's six built-in screens and writes them as raw rows (160 bytes a row):
// title.bin, menu0.bin, menu1.bin, menu2.bin, roster.bin (25 rows each) and header.bin (12).
// The menu bar of row 1 and the header's closing rule are fixed cells the reader relies on.
#include <cstdio>
#include <string>

#include "screens.h"

namespace {

bool write(const std::string& path, const Screen& s)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(s.bytes.data(), 1, s.bytes.size(), f) == s.bytes.size();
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
    bool ok = write(dir + "/title.bin", title()) && write(dir + "/menu0.bin", menu_background(0)) &&
              write(dir + "/menu1.bin", menu_background(1)) && write(dir + "/menu2.bin", menu_background(2)) &&
              write(dir + "/roster.bin", roster()) && write(dir + "/header.bin", header());
    if (!ok) {
        std::fprintf(stderr, "quorv-draw-screens: cannot write to %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
