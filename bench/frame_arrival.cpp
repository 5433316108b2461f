// Frames of a real-time run matched to the bytes the terminal received.
#include "bench/frame_arrival.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string_view>

#include "platform/machine.h"
#include "platform/term_render.h"

namespace bench {

std::vector<KeptFrame> read_recording(const std::string& dir)
{
    std::vector<KeptFrame> frames;
    std::ifstream tsv(dir + "/frames.tsv");
    std::string line;
    std::getline(tsv, line);  // header
    while (std::getline(tsv, line)) {
        std::istringstream in(line);
        long index = 0;
        long long time_us = 0;
        int rows = 0, crow = 0, ccol = 0, cvis = 0;
        std::string palette, file;
        if (!(in >> index >> time_us >> rows >> crow >> ccol >> cvis >> palette >> file)) break;
        KeptFrame f;
        f.time = time_us * 1000;
        f.rows = rows;
        f.cursor_row = crow;
        f.cursor_col = ccol;
        f.cursor_visible = cvis != 0;
        for (int c = 0; c < 16 && palette.size() >= 96; ++c)
            for (int k = 0; k < 3; ++k)
                f.palette[c][k] = static_cast<std::uint8_t>(std::stoi(palette.substr(c * 6 + k * 2, 2), nullptr, 16));
        // Vertical syncs passed by then; the recorded time is truncated to a microsecond.
        long long vsyncs = (time_us * 1000 + 999 - platform::kVsyncStartNs) / platform::kFrameNs + 1;
        f.blink_shown = (vsyncs / platform::kBlinkFrames) % 2 == 0;
        std::ifstream bin(dir + "/" + file, std::ios::binary);
        f.cells.resize(static_cast<std::size_t>(rows) * 160);
        bin.read(reinterpret_cast<char*>(f.cells.data()), static_cast<std::streamsize>(f.cells.size()));
        frames.push_back(std::move(f));
    }
    return frames;
}

bool find_frames(const std::vector<KeptFrame>& frames, const std::string& stream, const std::vector<Chunk>& chunks,
                 int cols, int rows, std::vector<std::optional<platform::Nanos>>& arrival)
{
    platform::TermRenderer renderer(platform::ColourMode::kTrueColour);
    renderer.set_size(cols, rows);
    std::string expect;
    // The frames come after the start-up queries, which end with the device attributes'.
    std::size_t pos = stream.find("\x1b[c");
    pos = pos == std::string::npos ? 0 : pos + 3;
    arrival.assign(frames.size(), std::nullopt);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // A terminal that fell behind was sent a later frame instead: each of the next few
        // is tried from what the terminal showed, and those skipped are left without arrival.
        bool found = false;
        for (std::size_t j = i; j < frames.size() && j <= i + kMostDropped && !found; ++j) {
            platform::TermRenderer trial = renderer;
            expect.clear();
            trial.render(frames[j].view(j), expect);
            if (expect.empty()) {
                if (j == i) {
                    renderer = trial;
                    found = true;
                }
                continue;
            }
            if (pos > stream.size()) return false;
            std::string_view window = std::string_view(stream).substr(pos, expect.size() + kFrameSlack);
            std::size_t at = window.find(expect);
            if (at == std::string_view::npos) continue;
            pos += at + expect.size();
            auto c = std::lower_bound(chunks.begin(), chunks.end(), pos,
                                      [](const Chunk& ch, std::size_t p) { return ch.end < p; });
            if (c == chunks.end()) return false;
            arrival[j] = c->t;
            renderer = trial;
            i = j;
            found = true;
        }
        if (!found) return false;
    }
    return true;
}

}  // namespace bench
