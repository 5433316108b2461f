// SPDX-License-Identifier: BSD-2-Clause
// Which of SDL's video drivers the window tries, from what the environment says of the
// desktop.  Left to itself SDL tries every driver it has in turn, and a driver that cannot
// work may say so on standard error first: libwayland, tried without XDG_RUNTIME_DIR, prints
// "error: XDG_RUNTIME_DIR is invalid or not set" before the reader's own message.
#pragma once

#include <string>

namespace platform {

// The drivers to try, as SDL_HINT_VIDEODRIVER takes them, in SDL's own order: "x11" where
// DISPLAY is set, "wayland" where WAYLAND_DISPLAY is set and its socket can be found (an
// absolute path, or a name in XDG_RUNTIME_DIR).  Empty, with why in a few words, when none
// can reach a desktop.  Null and empty variables are unset.
std::string window_drivers(const char* display, const char* wayland_display, const char* xdg_runtime_dir,
                           std::string& why);

}  // namespace platform
