// SPDX-License-Identifier: BSD-2-Clause
// The window display: the VGA's picture in a window of the desktop, drawn by the rasteriser
// and scaled sharply, keys from the window.  Built when SDL2 is there, as a module that the
// program loads when a window is asked for.
#pragma once

#include <memory>
#include <string>

#include "platform/pc/display.h"

namespace platform {

struct WindowOptions {
    bool square_pixels = false;  // the picture in square pixels, not stretched to 4:3
};

// Opens the window.  Returns null with a one-line reason when no window can be opened (no
// graphical session, say).
std::unique_ptr<Display> open_window_display(const WindowOptions& options, std::string& error);

// The entry point of the module quorv-window.so (window_module.cpp): open_window_display,
// for a program that loads the module when it needs it.
using OpenWindowModule = Display* (*)(const WindowOptions* options, std::string* error);
constexpr char kWindowModuleFile[] = "quorv-window.so";
constexpr char kWindowModuleEntry[] = "quorv_window_open";
// The module's version, which must be the reader's own: the entry point passes the reader's
// types across, and a module of another version may lay them out otherwise.
using WindowModuleVersion = const char* (*)();
constexpr char kWindowModuleVersion[] = "quorv_window_version";

}  // namespace platform
