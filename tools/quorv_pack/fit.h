// SPDX-License-Identifier: BSD-2-Clause
// Making a source exactly as long as its place in the data file.
#pragma once

#include <cstddef>
#include <string>

#include "tools/quorv_pack/rows.h"

namespace pack {

struct Fitted {
    bool ok = false;
    Rows rows;
    std::string warning;  // set when rows were added or cut; the run still succeeds
    Problem problem;      // set when !ok
};

// Short sources are padded with blank rows, with a warning.  Long ones are an error naming
// both lengths, unless crop is set, which keeps the first `wanted` rows (with a warning).
Fitted fit_rows(Rows rows, std::size_t wanted, bool crop, const std::string& file);

}  // namespace pack
