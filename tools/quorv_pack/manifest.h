// SPDX-License-Identifier: BSD-2-Clause
// The manifest: the sources of an issue, one path a line, in article order.
//
//   # comments and blank lines are skipped
//   art/cover.ans
//   text/editorial.txt
//
// Leading and trailing blanks are trimmed; a relative path is taken from the manifest's own
// directory, so the manifest works from wherever the build runs.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/quorv_pack/rows.h"

namespace pack {

struct Manifest {
    bool ok = false;
    std::vector<std::string> sources;
    std::vector<long> lines;  // the manifest line each source came from
    Problem problem;          // set when !ok
};

Manifest parse_manifest(std::span<const std::uint8_t> bytes, const std::string& manifest_path);

}  // namespace pack
