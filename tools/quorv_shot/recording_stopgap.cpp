// See recording_stopgap.h.  Frames whose cells are a pointer get storage that lives as long
// as the process, which is all a one-shot tool needs.
#include "tools/quorv_shot/recording_stopgap.h"

#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <sstream>
#include <type_traits>

#include "platform/machine.h"

namespace platform {
namespace {

template <class F>
void give_cells(F& f, const std::vector<std::uint8_t>& bytes)
{
    if constexpr (std::is_array_v<decltype(f.cells)>) {
        std::memcpy(f.cells, bytes.data(), bytes.size());
    } else {
        static std::deque<std::vector<std::uint8_t>> storage;
        storage.push_back(bytes);
        f.cells = storage.back().data();
    }
}

int hex(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

bool read_recording(const std::string& dir, std::vector<Frame>& frames, std::string& error)
{
    frames.clear();
    const std::string tsv_path = dir + "/frames.tsv";
    std::ifstream tsv(tsv_path);
    if (!tsv) {
        error = "cannot read " + tsv_path;
        return false;
    }
    std::string line;
    std::getline(tsv, line);
    if (line.rfind("index\ttime_us\trows", 0) != 0) {
        error = tsv_path + ": not a recording (its first line is not the header)";
        return false;
    }
    for (int n = 2; std::getline(tsv, line); ++n) {
        auto fail = [&](const std::string& why) {
            error = tsv_path + " line " + std::to_string(n) + ": " + why;
            frames.clear();
            return false;
        };
        std::istringstream in(line);
        long long index = 0, time_us = 0;
        int rows = 0, crow = 0, ccol = 0, cvis = 0;
        std::string palette, file;
        if (!(in >> index >> time_us >> rows >> crow >> ccol >> cvis >> palette >> file)) return fail("malformed");
        Frame f;
        f.index = static_cast<std::uint64_t>(index);
        f.time = time_us * 1000;
        if (rows != 25 && rows != 50) return fail("rows is " + std::to_string(rows));
        f.rows = rows;
        f.cursor_row = crow;
        f.cursor_col = ccol;
        f.cursor_visible = cvis != 0;
        if (palette.size() != 96) return fail("the palette is not 96 hex digits");
        for (int i = 0; i < 48; ++i) {
            int hi = hex(palette[static_cast<std::size_t>(i * 2)]), lo = hex(palette[static_cast<std::size_t>(i * 2 + 1)]);
            if (hi < 0 || lo < 0 || hi * 16 + lo > 63) return fail("the palette holds something else than 6-bit colours");
            f.palette[i / 3][i % 3] = static_cast<std::uint8_t>(hi * 16 + lo);
        }
        int cstart, cend, cheight, blink;
        if (in >> cstart >> cend >> cheight >> blink) {
            f.cursor_start = cstart;
            f.cursor_end = cend;
            f.char_height = cheight == 8 ? 8 : 16;
            f.blink_shown = blink != 0;
        } else {
            // The older recording: the mode-3 cursor shape, and the blink phase of the
            // vertical sync the frame was presented at (its time is cut to microseconds).
            f.char_height = rows == 50 ? 8 : 16;
            Nanos ns = f.time + 999;
            long long syncs = ns < kVsyncStartNs ? 0 : (ns - kVsyncStartNs) / kFrameNs + 1;
            f.blink_shown = (syncs / kBlinkFrames) % 2 == 0;
        }
        if (file.find('/') != std::string::npos) return fail("the screen file is not a plain name");
        std::ifstream bin(dir + "/" + file, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(bin)), std::istreambuf_iterator<char>());
        if (!bin || bytes.size() != static_cast<std::size_t>(rows) * 160)
            return fail(dir + "/" + file + " is not " + std::to_string(rows * 160) + " bytes");
        give_cells(f, bytes);
        frames.push_back(f);
    }
    if (frames.empty()) {
        error = tsv_path + ": no frames";
        return false;
    }
    return true;
}

}  // namespace platform
