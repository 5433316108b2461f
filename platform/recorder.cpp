// frames.tsv holds one line per frame: index, virtual time in us, rows, cursor, the 16
// visible colours as 96 hex digits, and the name of the frame's raw screen file
// (NNNNNN.bin, the visible rows as on screen, 160 bytes a row).
#include "platform/recorder.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace platform {

bool Recorder::open(const std::string& dir, std::string& error)
{
    if (::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
        error = "cannot create " + dir + ": " + std::strerror(errno);
        return false;
    }
    dir_ = dir;
    index_ = std::fopen((dir + "/frames.tsv").c_str(), "w");
    if (!index_) {
        error = "cannot write " + dir + "/frames.tsv: " + std::strerror(errno);
        return false;
    }
    std::fputs("index\ttime_us\trows\tcursor_row\tcursor_col\tcursor_visible\tpalette\tfile\n", index_);
    return true;
}

void Recorder::record(const Frame& f)
{
    if (!index_) return;
    char name[32];
    std::snprintf(name, sizeof name, "%06llu.bin", static_cast<unsigned long long>(f.index));
    if (std::FILE* bin = std::fopen((dir_ + "/" + name).c_str(), "wb")) {
        std::fwrite(f.cells, 160, static_cast<std::size_t>(f.rows), bin);
        std::fclose(bin);
    }
    char palette[97];
    for (int c = 0; c < 16; ++c)
        std::snprintf(palette + c * 6, 7, "%02X%02X%02X", f.palette[c][0], f.palette[c][1], f.palette[c][2]);
    std::fprintf(index_, "%llu\t%lld\t%d\t%d\t%d\t%d\t%s\t%s\n", static_cast<unsigned long long>(f.index),
                 static_cast<long long>(f.time / 1000), f.rows, f.cursor_row, f.cursor_col,
                 f.cursor_visible ? 1 : 0, palette, name);
}

void Recorder::close()
{
    if (index_) std::fclose(index_);
    index_ = nullptr;
}

Recorder::~Recorder() { close(); }

}  // namespace platform
