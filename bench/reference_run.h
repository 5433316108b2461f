// SPDX-License-Identifier: BSD-2-Clause
// The reference run shared by the benchmarks: its key script, the names that the script's
// comments give to the bursts of frames its keys set off, and the run replayed headless in
// virtual time with every presented frame kept.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/display.h"
#include "platform/pc/machine.h"
#include "platform/terminal/term_render.h"

namespace bench {

// The terminal colour modes the figures are taken in, with their names in the tables: the
// three direct modes, and the palette as the DAC (24-bit where the scaled view mixes).
struct Mode {
    platform::ColourMode mode;
    platform::PaletteControl palette;
    const char* name;
};
// clang-format off
inline constexpr Mode kModes[] = {
    {platform::ColourMode::kTrueColour, platform::PaletteControl::kNone, "24bit"},
    {platform::ColourMode::k256,        platform::PaletteControl::kNone, "256"},
    {platform::ColourMode::k16,         platform::PaletteControl::kNone, "16"},
    {platform::ColourMode::kTrueColour, platform::PaletteControl::kOsc4, "palette"},
};
// clang-format on

// "@name" in a comment: the burst of frames set off by the first key on its line (on a line
// without a key, by the key before it; before any key, by the program's start).
struct Tag {
    std::string name;
    int key = -1;  // index into the script's keys; -1 for the program's start
};

struct Script {
    std::vector<platform::ScriptKey> keys;
    std::vector<Tag> tags;
    std::string error;

    const Tag* tag(std::string_view name) const;
};

Script parse_script(std::string_view text);
std::string read_text_file(const std::string& path);  // throws std::runtime_error

// The frames a run presented, and how it ended.
struct Run {
    std::vector<platform::Frame> frames;
    int exit_code = -1;
};

// Runs the reader headless on the script's keys, with data_dir where quorv.dat is found.
Run replay_headless(const Script& script, const std::string& data_dir);

// What a Google Benchmark program starts from: its own arguments --keys FILE and --data-dir
// DIR taken out of argv (the rest, argv[0] first, are Google Benchmark's), the script read
// and the run replayed.  False with a one-line reason when any of it fails.
struct BenchmarkSetup {
    Script script;
    Run run;
    std::vector<char*> rest;
};
bool setup_benchmark(int argc, char** argv, BenchmarkSetup& out, std::string& error);

// A stretch of frames, first and last inclusive.
struct Span {
    std::size_t first = 0, last = 0;
};

// Frames separated by no more than this much virtual time belong to one burst.
constexpr platform::Nanos kBurstGap = 100'000'000;

// The burst that starts at frame `first`: it runs until a gap of more than kBurstGap.
Span burst_from(const std::vector<platform::Nanos>& times, std::size_t first);

// Within a span, the stretch over which the palette changes: from the frame before its
// first change to the frame of its last.  Empty when the palette never changes.
std::optional<Span> palette_changes(const std::vector<platform::Frame>& frames, Span s);

// Within a span, what follows the last palette change (the span itself when there is none).
Span after_palette_changes(const std::vector<platform::Frame>& frames, Span s);

// The first frame at or after virtual time t, if any.
std::optional<std::size_t> first_frame_at(const std::vector<platform::Frame>& frames, platform::Nanos t);

// The burst that the named tag's key (or the start) sets off in a headless run.
std::optional<Span> tagged_burst(const Run& run, const Script& script, std::string_view tag);

std::vector<platform::Nanos> frame_times(const std::vector<platform::Frame>& frames);

}  // namespace bench
