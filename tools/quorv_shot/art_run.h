// SPDX-License-Identifier: BSD-2-Clause
// quorv-shot drawing art files (not recordings) to pictures.
#pragma once

#include <ostream>

#include "tools/quorv_shot/cli.h"

namespace shot {

// Draws every source of the options to its output; 0 when all were drawn, 1 when any failed.
int run_art(const Options& o, std::ostream& out, std::ostream& err);

}  // namespace shot
