// SPDX-License-Identifier: BSD-2-Clause
// The quorv-pack command line: its options, its two jobs (packing the 29 articles into the data
// file, converting one source to raw rows, describing one file) and what it prints and returns.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace pack {

constexpr int kExitOk = 0;
constexpr int kExitBadInput = 1;  // a source, the manifest or the output could not be used
constexpr int kExitUsage = 2;     // the command line itself is wrong

enum class Mode { pack, to_bin, info, help, version };

struct Options {
    Mode mode = Mode::pack;
    std::string output;    // -o, for pack
    std::string manifest;  // -m, for pack
    std::string issue;     // --issue: an issue's manifest, for pack
    std::string to_bin;    // --to-bin
    long rows = 0;         // --rows, for to_bin; 0 for the source's own cells at its own width
    bool crop = false;
    bool exact = false;  // a source of another length is an error, never padded
    std::vector<std::string> sources;
    std::vector<std::string> from;  // --from: where the magazine's sources are looked for, in order
};

struct ParsedArgs {
    bool ok = false;
    Options options;
    std::string error;  // one line, without the program name
};

// args are the arguments after the program name.
ParsedArgs parse_args(const std::vector<std::string>& args);

// Does what the arguments ask; messages go to err, --help and --version to out.
int run_quorv_pack(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace pack
