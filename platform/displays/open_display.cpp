// SPDX-License-Identifier: BSD-2-Clause
// The displays by name.  A display built into this program adds its name and its opening
// here, and nowhere else.
#include "platform/displays/open_display.h"

#include "platform/pc/host_file.h"
#include "platform/terminal/terminal.h"
#ifdef QUORV_WINDOW
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>

#include "platform/displays/module_file.h"
#include "platform/pc/shown_text.h"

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
// Where the window's module may be.
struct ModulePlace {
    std::string path;
    bool beside_program;  // found from the program's own place, so its directory is checked
};

// The window's module lies beside the program in its build, and in the installed library
// directory (found from the program's own place, then where it was meant to be installed).
std::vector<ModulePlace> window_module_places()
{
    std::vector<ModulePlace> places;
    std::string dir = program_directory();
    if (!dir.empty()) {
        places.push_back({dir + kWindowModuleFile, true});
        places.push_back({dir + QUORV_WINDOW_MODULE_FROM_BIN "/" + kWindowModuleFile, true});
    }
    places.push_back({std::string(QUORV_WINDOW_MODULE_DIR "/") + kWindowModuleFile, false});
    return places;
}

// One line on standard error for a module passed over, before any display is open.
void say_passed_over(const std::string& path, const std::string& why)
{
    std::fprintf(stderr, "quorv: passed over %s: %s\n", shown_text(path).c_str(), shown_text(why).c_str());
}

// The module loaded from the checked file, its version held against the reader's, and the
// window opened from it.
std::unique_ptr<Display> open_loaded_window(const std::string& path, int fd, const DisplayOptions& options,
                                            std::string& why, std::string& error)
{
    // Never unloaded: the display's code lives in it until the program ends.
    void* module = load_module(fd, why);
    if (!module) return nullptr;
    auto version = reinterpret_cast<WindowModuleVersion>(::dlsym(module, kWindowModuleVersion));
    void* entry = ::dlsym(module, kWindowModuleEntry);
    if (!version || !entry) {
        why = path + " has no window in it";
        return nullptr;
    }
    if (std::string(version()) != QUORV_VERSION) {
        why = path + " is version " + version() +
              ", this reader " QUORV_VERSION " (install the same version of both)";
        return nullptr;
    }
    WindowOptions o{options.square_pixels};
    return std::unique_ptr<Display>(reinterpret_cast<OpenWindowModule>(entry)(&o, &error));
}

// The first module found that may be trusted is loaded, once it is seen to be whole
// (module_file.h): one in a directory others may change, or another user's file, is passed
// over with a line saying why; a damaged one is named, never loaded, and none after it is
// tried.
std::unique_ptr<Display> open_window(const DisplayOptions& options, std::string& error)
{
    std::string why = std::string(kWindowModuleFile) + " is not installed";
    for (const ModulePlace& place : window_module_places()) {
        const std::string& path = place.path;
        if (::access(path.c_str(), F_OK) != 0) continue;
        std::string untrusted;
        if (place.beside_program && !trusted_directory(path.substr(0, path.rfind('/')), untrusted)) {
            say_passed_over(path, untrusted);
            continue;
        }
        int fd = -1;
        ModuleFile checked = open_module_file(path, fd, untrusted);
        if (checked == ModuleFile::kUntrusted) {
            say_passed_over(path, "it " + untrusted);
            continue;
        }
        if (checked == ModuleFile::kDamaged) {
            why = path + " " + untrusted + " (install it again)";
            break;
        }
        std::unique_ptr<Display> display = open_loaded_window(path, fd, options, why, error);
        ::close(fd);
        if (display || !error.empty()) return display;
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
    error =
        std::string(kNeedsTerminal) + ", or a graphical session (DISPLAY or WAYLAND_DISPLAY) for its window";
    if (window.missing) error += std::string(", which this build lacks (install ") + window.missing + ")";
    error += std::string("; ") + kRunHeadless;
    return {};
}

}  // namespace platform
