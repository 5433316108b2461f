// SPDX-License-Identifier: BSD-2-Clause
// Frames of a real-time run matched to the bytes the terminal received.
#include "bench/frame_arrival.h"

#include <algorithm>
#include <string_view>

#include "platform/terminal/term_render.h"

namespace bench {

bool find_frames(const std::vector<platform::Frame>& frames, const std::string& stream,
                 const std::vector<Chunk>& chunks, int cols, int rows,
                 std::vector<std::optional<platform::Nanos>>& arrival)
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
            trial.render(frames[j], expect);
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
