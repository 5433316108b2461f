// SPDX-License-Identifier: BSD-2-Clause
// The quorv-shot command line: which frames of a recording, to which file, at which size.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/pc/display.h"

namespace shot {

constexpr int kExitOk = 0;
constexpr int kExitWrite = 1;  // the picture could not be made or written
constexpr int kExitUsage = 2;  // the command line, the recording or the range is wrong

enum class Format { png, gif };
enum class Aspect { square, four_three };

// Frames by index (first and last inclusive; empty ends mean the recording's ends) or by
// virtual time (the frames on screen from `from` to `to`).
struct Range {
    bool by_time = false;
    bool last_only = false;  // "last"
    std::optional<std::uint64_t> first, last;
    std::optional<platform::Nanos> from, to;
};

struct Options {
    bool help = false, version = false, list = false;
    std::string recording, output;
    // Art files: every operand but the last (recording is the first); with more than one the
    // output holds %n, each source's name.
    std::vector<std::string> sources;
    std::string font;         // --font, a SAUCE font name
    int letter_spacing = 0;   // --letter-spacing 8|9
    std::optional<bool> ice;  // --ice on|off
    int columns = 0;          // --columns N
    int thumbnail = 0;        // --thumbnail WIDTH
    long baud = 14400;        // --baud N, for an ANSImation's GIF
    bool info = false;        // --info: say what each piece was drawn with
    Format format = Format::png;
    std::optional<Range> range;            // none given: the last frame for a PNG, every frame for a GIF
    std::optional<platform::Place> place;  // --place: the frames the reader showed there
    int scale = 1;
    Aspect aspect = Aspect::square;
    platform::Nanos hold = 2'000'000'000;  // how long a GIF shows a last frame that nothing follows
};

struct Parsed {
    bool ok = false;
    Options options;
    std::string error;  // one line, without the program name
};

// args are the arguments after the program name.
Parsed parse_args(const std::vector<std::string>& args);

// "N", "N-M", "N-", "-M" or "last" as frame indices.
bool parse_frame_range(const std::string& text, Range& out);
// "A-B", "A-", "-B" or "A" in seconds of virtual time (decimals allowed).
bool parse_time_range(const std::string& text, Range& out);

// The output file name for frame `index`: the pattern's one %d (or %0Nd, N up to 20, the
// digits of the largest index) replaced by the index, and %% a literal %, in every output
// name alike (one frame, a range, a GIF).  A name with no place for the index is the name
// with its %% read.  Empty when the name has two places or any other % directive.
std::string frame_file_name(const std::string& pattern, std::uint64_t index);
bool is_frame_pattern(const std::string& pattern);
// Why a name is no such pattern, in a few words ("it has no %d", "'%s' is not %d ..."); empty
// when it is one.
std::string frame_pattern_problem(const std::string& pattern);

// The output name for a source: the pattern's %n replaced by the source's file name without
// its directory (its extension kept, since a pack often holds one name in several formats);
// %% is a literal %.  The pattern itself when it holds no %n.
std::string source_file_name(const std::string& pattern, const std::string& source);

// Does what the arguments ask; messages go to err, --help, --version and --list to out.
int run_quorv_shot(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

extern const char* const kHelp;

}  // namespace shot
