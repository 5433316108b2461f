// SPDX-License-Identifier: BSD-2-Clause
// The magazine's own issue as the built-in one: its data file is rows only.
#include "issue/built_in.h"

namespace issue {

const std::uint32_t kBuiltInRowsAt = 0;

const Issue& built_in_issue() { return magazine(); }

}  // namespace issue
