// Frames of a real-time run matched to the bytes the terminal received.
#include "bench/frame_arrival.h"

#include <algorithm>
#include <string_view>

#include "platform/term_render.h"

namespace bench {

bool find_frames(const std::vector<platform::Frame>& frames, const std::string& stream, const std::vector<Chunk>& chunks,
                 int cols, int rows, std::vector<std::optional<platform::Nanos>>& arrival)
{
    platform::TermRenderer renderer(platform::ColourMode::kTrueColour);
    renderer.set_size(cols, rows);
    std::string expect;
    std::size_t pos = 0;
    arrival.assign(frames.size(), std::nullopt);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        expect.clear();
        renderer.render(frames[i], expect);
        if (expect.empty()) continue;
        if (pos > stream.size()) return false;
        std::string_view window = std::string_view(stream).substr(pos, expect.size() + kFrameSlack);
        std::size_t at = window.find(expect);
        if (at == std::string_view::npos) return false;
        pos += at + expect.size();
        auto c = std::lower_bound(chunks.begin(), chunks.end(), pos,
                                  [](const Chunk& ch, std::size_t p) { return ch.end < p; });
        if (c == chunks.end()) return false;
        arrival[i] = c->t;
    }
    return true;
}

}  // namespace bench
