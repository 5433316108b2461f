// SPDX-License-Identifier: BSD-2-Clause
// The C++ source of an issue built into the program (issue/built_in.h), made from the head of
// a data file that carries its issue (issue/data_file.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace embed {

struct Source {
    bool ok = false;
    std::string text;   // the source, when ok
    std::string error;  // why not, when not
};

// The head must be whole and its descriptor must read and keep the reader's limits, as the
// reader itself would check them; bytes past the head (the rows) are ignored.
Source built_in_issue_source(const std::vector<std::uint8_t>& file);

}  // namespace embed
