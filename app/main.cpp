// The host's entry: sets up the emulated PC from the environment (display, key script,
// frame recording, free memory), runs the reader on it, and turns its end into an exit code.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/lifecycle.h"
#include "platform/displays.h"
#include "platform/key_script.h"
#include "platform/machine.h"
#include "platform/recorder.h"

#ifndef QUORV_DATADIR
#define QUORV_DATADIR ""
#endif

namespace {

constexpr int kBadEnvironment = 2;

int fail(const std::string& message)
{
    std::fprintf(stderr, "quorv: %s\n", message.c_str());
    return kBadEnvironment;
}

// 'a', 'b' or 'c'
std::string one_of(const std::vector<std::string>& names)
{
    std::string s;
    for (std::size_t i = 0; i < names.size(); ++i)
        s += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + ("'" + names[i] + "'");
    return s;
}

const char* env(const char* name)
{
    const char* v = std::getenv(name);
    return (v && *v) ? v : nullptr;
}

}  // namespace

int main()
{
    platform::MachineConfig config;
    std::unique_ptr<platform::Display> display;
    platform::Recorder recorder;

    std::vector<std::string> names = platform::display_names();
    std::string mode = names.front();
    if (const char* m = env("QUORV_DISPLAY")) mode = m;
    if (std::find(names.begin(), names.end(), mode) == names.end())
        return fail("QUORV_DISPLAY must be " + one_of(names) + ", not '" + mode + "'");

    // The data file is looked for in the current directory first, then where it is installed.
    config.data_dir = QUORV_DATADIR;
    if (const char* dir = std::getenv("QUORV_DATADIR")) config.data_dir = dir;

    if (const char* mem = env("QUORV_FREE_MEMORY")) {
        char* end = nullptr;
        errno = 0;
        unsigned long long v = std::strtoull(mem, &end, 10);
        if (mem[0] < '0' || mem[0] > '9' || *end != '\0' || errno != 0 || v > 0xFFFFFFFFull)
            return fail(std::string("QUORV_FREE_MEMORY must be a number of bytes, not '") + mem + "'");
        config.free_memory = static_cast<std::uint32_t>(v);
    }

    if (const char* keys = env("QUORV_KEYS")) {
        std::ifstream in(keys, std::ios::binary);
        if (!in) return fail(std::string("cannot read the key script ") + keys);
        std::stringstream text;
        text << in.rdbuf();
        platform::KeyScriptResult script = platform::parse_key_script(text.str());
        if (!script.error.empty()) return fail(std::string(keys) + ": " + script.error);
        config.script = std::move(script.keys);
    }

    if (const char* dir = env("QUORV_RECORD")) {
        std::string error;
        if (!recorder.open(dir, error)) return fail(error);
        config.recorder = &recorder;
    }

    {
        std::string error;
        display = platform::open_display(mode, platform::DisplayOptions{}, error);
        if (!error.empty()) return fail(error);
        config.display = display.get();
    }

    int code = 0;
    try {
        platform::machine_start(config);
        quorv_main();
        platform::machine_finish(0);
    } catch (const platform::ProgramExit& e) {
        code = e.code;
    }
    return code;
}
