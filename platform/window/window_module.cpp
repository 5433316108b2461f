// SPDX-License-Identifier: BSD-2-Clause
// The window display as a module of its own, quorv-window.so, which the program loads only
// when a window is asked for: the reader in a terminal loads nothing of SDL and runs where
// SDL is not installed.  Its entry point, and the version it was built as.
#include "platform/window/window.h"

extern "C" __attribute__((visibility("default"))) const char* quorv_window_version() { return QUORV_VERSION; }

extern "C" __attribute__((visibility("default"))) platform::Display*
quorv_window_open(const platform::WindowOptions* options, std::string* error)
{
    return platform::open_window_display(*options, *error).release();
}
