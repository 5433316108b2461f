// SPDX-License-Identifier: BSD-2-Clause
// frames.tsv holds one line per frame: index, virtual time in us, rows, cursor, the 16
// visible colours as 96 hex digits, the name of the frame's raw screen file (NNNNNN.bin,
// the visible rows as on screen, kRowBytes a row), then the cursor's scan lines, the
// character height, the blink phase, the reader's place in words (place_text), whether
// attribute bit 7 blinks, the dot width and the font's file: "-" for the ROM font, else
// font-NNNNNN.bin, written by the first frame that shows the font (its glyphs, char_height
// bytes each, 256 or 512 of them).  A frame's files are written before its line,
// and each line goes to the file in one write, so a recording cut short by a kill or a
// signal holds whole frames; one that cannot be written whole (a full disk) is cut back to
// the last whole frame.
#include "platform/pc/recorder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/pc/host_file.h"

namespace platform {

bool Recorder::open(const std::string& dir, std::string& error)
{
    if (::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
        error = "cannot create " + dir + ": " + std::strerror(errno);
        return false;
    }
    dir_ = dir;
    error_.clear();
    index_ = ::open((dir + "/frames.tsv").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (index_ < 0) {
        error = "cannot write " + dir + "/frames.tsv: " + std::strerror(errno);
        return false;
    }
    std::string header;
    for (int i = 0; i < kRecordingColumnCount; ++i) {
        header += kRecordingColumns[i];
        header += i + 1 < kRecordingColumnCount ? '\t' : '\n';
    }
    index_size_ = 0;
    if (!write_all(index_, header.data(), header.size())) {
        fail("frames.tsv");
        error = error_;
        close();
        return false;
    }
    index_size_ = static_cast<long long>(header.size());
    return true;
}

bool Recorder::fail(const std::string& what)
{
    error_ = "cannot record in " + dir_ + " (" + what + "): " + std::strerror(errno);
    return false;
}

bool Recorder::record(const Frame& f)
{
    if (index_ < 0) return false;
    char name[32];
    std::snprintf(name, sizeof name, "%06llu.bin", static_cast<unsigned long long>(f.index));
    if (!same_font(f.font, font_)) {
        std::string file = "-";
        if (f.font) {
            char font_name[32];
            std::snprintf(font_name, sizeof font_name, "font-%06llu.bin",
                          static_cast<unsigned long long>(f.index));
            file = font_name;
            if (!write_whole_file(dir_ + "/" + file, O_TRUNC, f.font->bits.data(), f.font->bits.size()))
                return fail(file);
        }
        font_ = f.font;
        font_file_ = file;
    }
    std::string bin_path = dir_ + "/" + name;
    if (!write_whole_file(bin_path, O_TRUNC, f.cells, static_cast<std::size_t>(f.rows) * kRowBytes))
        return fail(name);

    char palette[97];
    for (int c = 0; c < 16; ++c)
        std::snprintf(palette + c * 6, 7, "%02X%02X%02X", f.palette[c][0], f.palette[c][1], f.palette[c][2]);
    char head[256];
    std::snprintf(head, sizeof head, "%llu\t%lld\t%d\t%d\t%d\t%d\t%s\t%s\t%d\t%d\t%d\t%d\t",
                  static_cast<unsigned long long>(f.index), static_cast<long long>(f.time / 1000), f.rows,
                  f.cursor_row, f.cursor_col, f.cursor_visible ? 1 : 0, palette, name, f.cursor_start,
                  f.cursor_end, f.char_height, f.blink_shown ? 1 : 0);
    std::string text = head + place_text(f.place) + (f.blink ? "\t1\t" : "\t0\t") +
                       std::to_string(f.dot_width) + "\t" + font_file_ + "\n";
    const char* line = text.c_str();
    int n = static_cast<int>(text.size());
    if (!write_all(index_, line, static_cast<std::size_t>(n))) {
        // Whatever part of the line did go in is taken out again.
        int saved = errno;
        [[maybe_unused]] int r = ::ftruncate(index_, static_cast<off_t>(index_size_));
        ::lseek(index_, static_cast<off_t>(index_size_), SEEK_SET);
        ::unlink(bin_path.c_str());
        errno = saved;
        return fail("frames.tsv");
    }
    index_size_ += n;
    return true;
}

void Recorder::close()
{
    if (index_ >= 0) ::close(index_);
    index_ = -1;
}

Recorder::~Recorder() { close(); }

}  // namespace platform
