// SPDX-License-Identifier: BSD-2-Clause
// The terminal display: the emulated screen in an xterm-compatible terminal, keys from it.
#pragma once

#include <memory>
#include <string>

#include "platform/pc/display.h"

namespace platform {

// Opens the terminal on standard input and output.  Returns null with a reason when they
// are not an interactive terminal.
std::unique_ptr<Display> open_terminal_display(std::string& error);

}  // namespace platform
