// SPDX-License-Identifier: BSD-2-Clause
// The host's entry: reads the command line and the environment (display, key script,
// frame recording, data file, free memory), picks a display when none is named, sets up
// the emulated PC, runs the reader on it, and turns its end into an exit code.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/command_line.h"
#include "app/lifecycle.h"
#include "platform/displays/open_display.h"
#include "platform/pc/host_file.h"
#include "platform/pc/key_script.h"
#include "platform/pc/machine.h"
#include "platform/pc/recorder.h"
#include "platform/pc/shown_text.h"

#ifndef QUORV_DATADIR
#define QUORV_DATADIR ""
#endif
#ifndef QUORV_DATADIR_FROM_BIN
#define QUORV_DATADIR_FROM_BIN ""
#endif
#ifndef QUORV_VERSION
#define QUORV_VERSION ""
#endif

namespace {

constexpr int kBadEnvironment = 2;

// The name under which the reader opens its data file.
constexpr char kDataFileName[] = "quorv.dat";

// One line on standard error: names from the command line or the environment in it are
// shown escaped.
int fail(const std::string& message)
{
    std::fprintf(stderr, "quorv: %s\n", platform::shown_text(message).c_str());
    return kBadEnvironment;
}

const char* env(const char* name)
{
    const char* v = std::getenv(name);
    return (v && *v) ? v : nullptr;
}

// Where the installed data file is: beside the program's own place first (an installed tree
// moved or staged elsewhere keeps its own data), then where the build meant to install it.
std::string installed_data_dir()
{
    std::string own = platform::program_directory();
    if (!own.empty() && *QUORV_DATADIR_FROM_BIN) {
        std::string dir = own + QUORV_DATADIR_FROM_BIN;
        if (::access((dir + "/" + kDataFileName).c_str(), F_OK) == 0) return dir;
    }
    return QUORV_DATADIR;
}

// The option's value when given, else the variable's, else nothing.
std::optional<std::string> setting(const std::optional<std::string>& option, const char* variable)
{
    if (option) return option;
    if (const char* v = env(variable)) return std::string(v);
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> names = platform::display_names();
    CommandLineResult line =
        parse_command_line(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), names);
    if (!line.error.empty()) return fail(line.error);
    if (line.options.action == CommandAction::kHelp) {
        std::fputs(command_line_help(names).c_str(), stdout);
        return 0;
    }
    if (line.options.action == CommandAction::kVersion) {
        std::printf("quorv %s\n", QUORV_VERSION);
        return 0;
    }

    platform::MachineConfig config;
    std::unique_ptr<platform::Display> display;
    platform::Recorder recorder;

    std::string mode;
    if (line.options.display) {
        mode = *line.options.display;
    } else if (const char* m = env("QUORV_DISPLAY")) {
        mode = m;
        std::string problem = display_name_problem(mode, names);
        if (!problem.empty()) return fail("QUORV_DISPLAY " + problem);
    }

    // The data file is looked for in the current directory first, then where it is installed;
    // --data names it outright.
    if (const char* dir = std::getenv("QUORV_DATADIR"))
        config.data_dir = dir;
    else
        config.data_dir = installed_data_dir();
    if (line.options.data) config.files[kDataFileName] = *line.options.data;

    if (const char* mem = env("QUORV_FREE_MEMORY")) {
        char* end = nullptr;
        errno = 0;
        unsigned long long v = std::strtoull(mem, &end, 10);
        if (mem[0] < '0' || mem[0] > '9' || *end != '\0' || errno != 0 || v > 0xFFFFFFFFull)
            return fail(std::string("QUORV_FREE_MEMORY must be a number of bytes, not '") + mem + "'");
        config.free_memory = static_cast<std::uint32_t>(v);
    }

    if (std::optional<std::string> keys = setting(line.options.keys, "QUORV_KEYS")) {
        platform::KeyScriptResult script = platform::load_key_script(*keys);
        if (!script.error.empty()) return fail(script.error);
        config.script = std::move(script.keys);
    }

    if (std::optional<std::string> dir = setting(line.options.record, "QUORV_RECORD")) {
        std::string error;
        if (!recorder.open(*dir, error)) return fail(error);
        config.recorder = &recorder;
    }

    {
        std::string error;
        if (mode.empty()) {
            platform::DisplayHost host;
            host.terminal = ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO);
            host.graphical = env("DISPLAY") || env("WAYLAND_DISPLAY");
            mode = platform::default_display(host, error);
            if (mode.empty()) return fail(error);
        }
        platform::DisplayOptions options;
        options.square_pixels = line.options.square_pixels;
        display = platform::open_display(mode, options, error);
        if (!error.empty()) return fail(error);
        config.display = display.get();
    }

    std::string last_words;
    int code = platform::machine_run(
        config, [] { quorv_main(); }, &last_words);
    if (!last_words.empty()) fail(last_words);
    return code;
}
