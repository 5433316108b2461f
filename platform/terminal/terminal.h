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

// Whether standard input and output are both an interactive terminal: the one test of
// whether there is a terminal to open, for the display and for choosing one.
bool has_terminal();

// What the reader lacks without a terminal, and the way round it for automation: the
// words every message about a missing terminal is made of.
constexpr char kNeedsTerminal[] = "the reader needs an interactive terminal on standard input and output";
constexpr char kRunHeadless[] = "for automation, run it with --display headless or QUORV_DISPLAY=headless";

// Why there is no terminal when the reader runs over SSH (SSH_CONNECTION is set) without
// one, and the one way a remote user has to get it: the headless display and the
// environment are the host's, out of the user's reach.
constexpr char kNoTerminalOverSsh[] =
    "the reader needs an interactive terminal, and this SSH connection has none: connect with ssh -t";

}  // namespace platform
