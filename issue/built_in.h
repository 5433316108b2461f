// SPDX-License-Identifier: BSD-2-Clause
// The issue built into the program, which it shows until a data file brings another, and
// where its rows start in the data file.  It comes with the built-in screens
// (common/screens.h), and both are chosen when the program is linked: the magazine's own
// (built_in_magazine.cpp, beside the drawn screens), or, in the browser's build for a data
// file that carries an issue of its own, that issue and its screens, read and checked from
// the file's head when the program is built (quorv-embed-issue), so that the program holds
// neither the magazine's screens nor a reader of descriptors.
#pragma once

#include <cstdint>

#include "issue/issue.h"

namespace issue {

const Issue& built_in_issue();
extern const std::uint32_t kBuiltInRowsAt;  // bytes

}  // namespace issue
