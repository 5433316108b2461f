// SPDX-License-Identifier: BSD-2-Clause
// SDL's video drivers chosen from the environment.
#include "platform/window/window_drivers.h"

namespace platform {
namespace {

bool set(const char* v) { return v && *v; }

}  // namespace

std::string window_drivers(const char* display, const char* wayland_display, const char* xdg_runtime_dir,
                           std::string& why)
{
    why.clear();
    std::string drivers;
    if (set(display)) drivers = "x11";
    if (set(wayland_display) && (wayland_display[0] == '/' || set(xdg_runtime_dir)))
        drivers += drivers.empty() ? "wayland" : ",wayland";
    if (!drivers.empty()) return drivers;
    if (set(wayland_display))
        why = "WAYLAND_DISPLAY is set but XDG_RUNTIME_DIR, where its socket is, is not";
    else
        why = "no graphical session (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return {};
}

}  // namespace platform
