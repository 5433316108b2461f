// SPDX-License-Identifier: BSD-2-Clause
// The reference run: tags read from the key script's comments, the headless replay that
// keeps every frame, and the bursts of frames that the tagged keys set off.
#include "bench/reference_run.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/lifecycle.h"
#include "platform/pc/key_script.h"

namespace bench {

const Tag* Script::tag(std::string_view name) const
{
    for (const Tag& t : tags)
        if (t.name == name) return &t;
    return nullptr;
}

Script parse_script(std::string_view text)
{
    Script s;
    platform::KeyScriptResult all = platform::parse_key_script(text);
    if (!all.error.empty()) {
        s.error = all.error;
        return s;
    }
    s.keys = all.keys;
    // The keys before a line are those of the text before it, as the parser counts them.
    std::size_t line_start = 0;
    while (line_start < text.size()) {
        std::size_t end = text.find('\n', line_start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(line_start, end - line_start);
        std::size_t hash = line.find('#');
        if (hash != std::string_view::npos) {
            std::string_view comment = line.substr(hash);
            int before = static_cast<int>(platform::parse_key_script(text.substr(0, line_start)).keys.size());
            int through = static_cast<int>(platform::parse_key_script(text.substr(0, end)).keys.size());
            int key = through > before ? before : before - 1;
            for (std::size_t at = comment.find('@'); at != std::string_view::npos;
                 at = comment.find('@', at + 1)) {
                std::size_t n = at + 1;
                while (n < comment.size() &&
                       (std::isalnum(static_cast<unsigned char>(comment[n])) || comment[n] == '_'))
                    ++n;
                if (n > at + 1) s.tags.push_back(Tag{std::string(comment.substr(at + 1, n - at - 1)), key});
            }
        }
        line_start = end + 1;
    }
    return s;
}

std::string read_text_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

namespace {

// Keeps every frame and lets virtual time run free.
class Keeper final : public platform::Display {
public:
    explicit Keeper(std::vector<platform::Frame>& frames) : frames_(frames) {}

    void present(const platform::Frame& f) override { frames_.push_back(f); }
    bool real_time() const override { return false; }
    void wait(std::optional<platform::HostClock::time_point>, bool, platform::Keystrokes&) override {}
    void close(const platform::Frame&) override {}

private:
    std::vector<platform::Frame>& frames_;
};

}  // namespace

Run replay_headless(const Script& script, const std::string& data_dir)
{
    Run run;
    Keeper keeper(run.frames);
    platform::MachineConfig config;
    config.display = &keeper;
    config.script = script.keys;
    config.data_dir = data_dir;
    run.exit_code = platform::machine_run(config, [] { quorv_main(); });
    return run;
}

Span burst_from(const std::vector<platform::Nanos>& times, std::size_t first)
{
    Span s{first, first};
    while (s.last + 1 < times.size() && times[s.last + 1] - times[s.last] <= kBurstGap) ++s.last;
    return s;
}

namespace {
bool same_palette(const platform::Frame& a, const platform::Frame& b)
{
    return std::memcmp(a.palette, b.palette, sizeof a.palette) == 0;
}
}  // namespace

std::optional<Span> palette_changes(const std::vector<platform::Frame>& frames, Span s)
{
    std::optional<Span> found;
    for (std::size_t i = s.first + 1; i <= s.last; ++i) {
        if (same_palette(frames[i - 1], frames[i])) continue;
        if (!found) found = Span{i - 1, i};
        found->last = i;
    }
    return found;
}

Span after_palette_changes(const std::vector<platform::Frame>& frames, Span s)
{
    std::optional<Span> p = palette_changes(frames, s);
    return p ? Span{p->last, s.last} : s;
}

std::optional<std::size_t> first_frame_at(const std::vector<platform::Frame>& frames, platform::Nanos t)
{
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (frames[i].time >= t) return i;
    return std::nullopt;
}

std::vector<platform::Nanos> frame_times(const std::vector<platform::Frame>& frames)
{
    std::vector<platform::Nanos> t;
    t.reserve(frames.size());
    for (const platform::Frame& f : frames) t.push_back(f.time);
    return t;
}

std::optional<Span> tagged_burst(const Run& run, const Script& script, std::string_view name)
{
    const Tag* tag = script.tag(name);
    if (!tag) return std::nullopt;
    // A key is taken at the vertical sync after it is pressed at the earliest: the frames it
    // sets off come strictly after its moment.
    platform::Nanos from = tag->key < 0 ? 0 : script.keys[static_cast<std::size_t>(tag->key)].time + 1;
    std::optional<std::size_t> first = first_frame_at(run.frames, from);
    if (!first) return std::nullopt;
    return burst_from(frame_times(run.frames), *first);
}

bool setup_benchmark(int argc, char** argv, BenchmarkSetup& out, std::string& error)
{
    std::string keys_path, data_dir;
    out.rest.assign(argv, argv + 1);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--keys") == 0 && i + 1 < argc)
            keys_path = argv[++i];
        else if (std::strcmp(argv[i], "--data-dir") == 0 && i + 1 < argc)
            data_dir = argv[++i];
        else
            out.rest.push_back(argv[i]);
    }
    if (keys_path.empty() || data_dir.empty()) {
        error = "usage: --keys FILE --data-dir DIR [Google Benchmark flags]";
        return false;
    }
    out.script = parse_script(read_text_file(keys_path));
    if (!out.script.error.empty()) {
        error = out.script.error;
        return false;
    }
    out.run = replay_headless(out.script, data_dir);
    if (out.run.exit_code != 0) {
        error = "the reference run did not end normally";
        return false;
    }
    return true;
}

}  // namespace bench
