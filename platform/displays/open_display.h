// SPDX-License-Identifier: BSD-2-Clause
// The displays this build has, by name: the one place the host's entry finds a display and
// the one place a new display adds itself.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/display.h"

namespace platform {

// What the command line says about the display.  Each display reads what concerns it.
struct DisplayOptions {
    bool square_pixels = false;  // a pixel display shows the VGA's pixels square, not at 4:3
};

// The display names this program knows, the terminal first.  "headless" is always among
// them; so is "window", which says what to install when this build has none.
std::vector<std::string> display_names();

// Opens the display of that name.  "headless" is no display at all: null with no error (the
// machine then runs in free virtual time).  Null with a one-line reason when the name is
// unknown or the display cannot be opened.
std::unique_ptr<Display> open_display(std::string_view name, const DisplayOptions& options,
                                      std::string& error);

// What the host offers a display when none is named.
struct DisplayHost {
    bool terminal = false;   // standard input and output are both a terminal
    bool graphical = false;  // a graphical session: DISPLAY or WAYLAND_DISPLAY is set
    bool ssh = false;        // an SSH session: SSH_CONNECTION is set
};

// The display to use when none is named: the terminal when started from one, else the
// window in a graphical session.  Empty with a one-line reason when neither is there:
// naming both ways, or over SSH the one a remote user has (ssh -t).
std::string default_display(const DisplayHost& host, std::string& error);

}  // namespace platform
