// SPDX-License-Identifier: BSD-2-Clause
// The displays by name.  A display built into this program adds its name and its opening
// here, and nowhere else.
#include "platform/displays/open_display.h"

#include "platform/pc/host_file.h"
#include "platform/terminal/terminal.h"
#ifdef QUORV_WINDOW
#include <dlfcn.h>
#include <unistd.h>

#include "platform/displays/module_file.h"

#include "platform/window/window.h"
#endif

namespace platform {
namespace {

struct DisplayEntry {
    const char* name;
    std::unique_ptr<Display> (*open)(const DisplayOptions& options, std::string& error);
    const char* missing;  // what this build lacks for it, as Debian packages; null when built
};

std::unique_ptr<Display> open_terminal(const DisplayOptions&, std::string& error)
{
    return open_terminal_display(error);
}

std::unique_ptr<Display> open_headless(const DisplayOptions&, std::string&) { return nullptr; }

#ifdef QUORV_WINDOW
// The window's module lies beside the program in its build, and in the installed library
// directory (found from the program's own place, then where it was meant to be installed).
std::vector<std::string> window_module_paths()
{
    std::vector<std::string> paths;
    std::string dir = program_directory();
    if (!dir.empty()) {
        paths.push_back(dir + kWindowModuleFile);
        paths.push_back(dir + QUORV_WINDOW_MODULE_FROM_BIN "/" + kWindowModuleFile);
    }
    paths.push_back(std::string(QUORV_WINDOW_MODULE_DIR "/") + kWindowModuleFile);
    return paths;
}

// The first module found is loaded, once it is seen to be whole (module_file.h): a damaged
// one is named, never loaded, and none after it is tried.
std::unique_ptr<Display> open_window(const DisplayOptions& options, std::string& error)
{
    std::string why = std::string(kWindowModuleFile) + " is not installed";
    for (const std::string& path : window_module_paths()) {
        if (::access(path.c_str(), F_OK) != 0) continue;
        if (!check_module_file(path, why)) {
            why = path + " " + why + " (install it again)";
            break;
        }
        // Never unloaded: the display's code lives in it until the program ends.
        void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        void* entry = module ? ::dlsym(module, kWindowModuleEntry) : nullptr;
        if (entry) {
            WindowOptions o{options.square_pixels};
            return std::unique_ptr<Display>(reinterpret_cast<OpenWindowModule>(entry)(&o, &error));
        }
        const char* e = ::dlerror();
        why = e ? e : path + " has no window in it";
        break;
    }
    error = "cannot load the window: " + why;
    return nullptr;
}
constexpr const char* kWindowMissing = nullptr;
#else
std::unique_ptr<Display> open_window(const DisplayOptions&, std::string&) { return nullptr; }
#ifndef QUORV_WINDOW_MISSING
#define QUORV_WINDOW_MISSING "libsdl2-dev"
#endif
constexpr const char* kWindowMissing = QUORV_WINDOW_MISSING;
#endif

// clang-format off
static const DisplayEntry kDisplays[] = {
    // name        open            missing
    {"terminal",   open_terminal,  nullptr},
    {"window",     open_window,    kWindowMissing},
    {"headless",   open_headless,  nullptr},
};
// clang-format on

const DisplayEntry* find(std::string_view name)
{
    for (const DisplayEntry& d : kDisplays)
        if (name == d.name) return &d;
    return nullptr;
}

std::string install_hint(const DisplayEntry& d)
{
    return "this quorv was built without its " + std::string(d.name) + ": install " + d.missing +
           " (apt-get install " + d.missing + ") and build it again";
}

}  // namespace

std::vector<std::string> display_names()
{
    std::vector<std::string> names;
    for (const DisplayEntry& d : kDisplays) names.emplace_back(d.name);
    return names;
}

std::unique_ptr<Display> open_display(std::string_view name, const DisplayOptions& options,
                                      std::string& error)
{
    error.clear();
    if (const DisplayEntry* d = find(name)) {
        if (d->missing) {
            error = install_hint(*d);
            return nullptr;
        }
        return d->open(options, error);
    }
    std::string known;
    for (const DisplayEntry& d : kDisplays) known += std::string(known.empty() ? "" : ", ") + d.name;
    error = "no display '" + std::string(name) + "' (this build has " + known + ")";
    return nullptr;
}

std::string default_display(const DisplayHost& host, std::string& error)
{
    error.clear();
    if (host.terminal) return "terminal";
    const DisplayEntry& window = *find("window");
    if (host.graphical && !window.missing) return window.name;
    if (host.ssh) {
        error = kNoTerminalOverSsh;
        return {};
    }
    error = "the reader needs an interactive terminal on standard input and output, or a graphical session "
            "(DISPLAY or WAYLAND_DISPLAY) for its window";
    if (window.missing) error += std::string(", which this build lacks (install ") + window.missing + ")";
    error += "; for automation, run it with --display headless or QUORV_DISPLAY=headless";
    return {};
}

}  // namespace platform
