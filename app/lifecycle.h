// SPDX-License-Identifier: BSD-2-Clause
// The reader's entry: start-up, title, menu, farewell.
#pragma once

#include <cstdint>

// Runs the whole program; returns 0 after a normal end.  The fatal failures end it
// through exit_program instead.
std::int16_t quorv_main();
