// SPDX-License-Identifier: BSD-2-Clause
// Packing an issue of one's own from its manifest (issue/issue_text.h): the articles and
// screens from their sources through the loaders, the descriptor written into the head of
// the data file (issue/data_file.h).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace pack {

// The data file the manifest's issue makes, or false with every fault said on err, one line
// each with the manifest's line.  Nothing is written here.
bool build_issue(const std::string& manifest_path, std::vector<std::uint8_t>& data, std::ostream& err);

}  // namespace pack
