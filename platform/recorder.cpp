// frames.tsv holds one line per frame: index, virtual time in us, rows, cursor, the 16
// visible colours as 96 hex digits, the name of the frame's raw screen file (NNNNNN.bin,
// the visible rows as on screen, kRowBytes a row), then the cursor's scan lines, the
// character height and the blink phase.  Each line is flushed with its frame, so a
// recording cut short by a kill holds whole frames.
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
    for (int i = 0; i < kRecordingColumnCount; ++i)
        std::fprintf(index_, "%s%c", kRecordingColumns[i], i + 1 < kRecordingColumnCount ? '\t' : '\n');
    std::fflush(index_);
    return true;
}

void Recorder::record(const Frame& f)
{
    if (!index_) return;
    char name[32];
    std::snprintf(name, sizeof name, "%06llu.bin", static_cast<unsigned long long>(f.index));
    if (std::FILE* bin = std::fopen((dir_ + "/" + name).c_str(), "wb")) {
        std::fwrite(f.cells, kRowBytes, static_cast<std::size_t>(f.rows), bin);
        std::fclose(bin);
    }
    char palette[97];
    for (int c = 0; c < 16; ++c)
        std::snprintf(palette + c * 6, 7, "%02X%02X%02X", f.palette[c][0], f.palette[c][1], f.palette[c][2]);
    std::fprintf(index_, "%llu\t%lld\t%d\t%d\t%d\t%d\t%s\t%s\t%d\t%d\t%d\t%d\n",
                 static_cast<unsigned long long>(f.index), static_cast<long long>(f.time / 1000), f.rows,
                 f.cursor_row, f.cursor_col, f.cursor_visible ? 1 : 0, palette, name, f.cursor_start,
                 f.cursor_end, f.char_height, f.blink_shown ? 1 : 0);
    std::fflush(index_);
}

void Recorder::close()
{
    if (index_) std::fclose(index_);
    index_ = nullptr;
}

Recorder::~Recorder() { close(); }

}  // namespace platform
