// SPDX-License-Identifier: BSD-2-Clause
// The host's entry: reads the settings from the command line and the environment, sets up
// the emulated PC (data file, free memory, key script, recording) and a display (the one
// named, or the one the host suits), runs the reader on it, and turns its end into an exit
// code.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/command_line.h"
#include "app/lifecycle.h"
#include "app/modem_play.h"
#include "app/open_art.h"
#include "articles/articles.h"
#include "common/contents.h"
#include "platform/displays/open_display.h"
#include "platform/pc/exit_codes.h"
#include "platform/pc/host_file.h"
#include "platform/pc/key_script.h"
#include "platform/pc/machine.h"
#include "platform/pc/recorder.h"
#include "platform/pc/shown_text.h"
#include "platform/terminal/terminal.h"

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

// The program runs one piece in its viewer rather than an issue from its title: its file name
// (which says its format) and the modem speed to play it at first (0: none).
bool g_piece = false;
std::string g_piece_name;
std::uint32_t g_baud = 0;
PieceLook g_look;

// One line on standard error: names from the command line or the environment in it are
// shown escaped.
int fail(const std::string& message)
{
    std::fprintf(stderr, "quorv: %s\n", platform::shown_text(message).c_str());
    return kExitBadSetting;
}

const char* env(const char* name) { return std::getenv(name); }

bool is_set(const char* name)
{
    const char* v = env(name);
    return v && *v;
}

// Where the installed data file is: beside the program's own place first (an installed tree
// moved or staged elsewhere keeps its own data), then where the build meant to install it.
// The directory beside the program is taken only when no other user may have put the file
// there (platform::trusted_directory); else one line says why it was passed over, where the
// data file would have come from it (none named, none in the current directory).
std::string installed_data_dir(bool say)
{
    std::string own = platform::program_directory();
    if (!own.empty() && *QUORV_DATADIR_FROM_BIN) {
        std::string dir = own + QUORV_DATADIR_FROM_BIN;
        std::string why;
        if (::access((dir + "/" + kDataFileName).c_str(), F_OK) == 0) {
            if (platform::trusted_directory(dir, why)) return dir;
            if (say)
                std::fprintf(stderr, "quorv: passed over %s: %s\n",
                             platform::shown_text(dir + "/" + kDataFileName).c_str(),
                             platform::shown_text(why).c_str());
        }
    }
    return QUORV_DATADIR;
}

// The machine as the settings ask for it: where the data file is (the current directory
// first, then where it is installed; --data names it outright), its free memory, the key
// script and the recording.  False, with the reason, when a setting cannot be met.
bool configure(const CommandLine& settings, platform::MachineConfig& config, platform::Recorder& recorder,
               std::string& error)
{
    const bool from_installed = !settings.data && ::access(kDataFileName, F_OK) != 0;
    config.data_dir = settings.data_dir ? *settings.data_dir : installed_data_dir(from_installed);
    if (settings.data) config.files[kDataFileName] = *settings.data;
    if (settings.free_memory) {
        const char* mem = settings.free_memory->c_str();
        char* end = nullptr;
        errno = 0;
        unsigned long long v = std::strtoull(mem, &end, 10);
        if (mem[0] < '0' || mem[0] > '9' || *end != '\0' || errno != 0 || v > 0xFFFFFFFFull) {
            error = "QUORV_FREE_MEMORY must be a number of bytes, not '" + *settings.free_memory + "'";
            return false;
        }
        config.free_memory = static_cast<std::uint32_t>(v);
    }
    if (settings.keys) {
        platform::KeyScriptResult script = platform::load_key_script(*settings.keys);
        error = script.error;
        if (!error.empty()) return false;
        config.script = std::move(script.keys);
    }
    if (settings.record) {
        if (!recorder.open(*settings.record, error)) return false;
        config.recorder = &recorder;
    }
    return true;
}

// The display named, or the one this host suits: a terminal, else a desktop's window.  The
// headless display is none at all.  False, with the reason, when there is no display to open.
bool choose_display(const CommandLine& settings, std::unique_ptr<platform::Display>& display,
                    std::string& error)
{
    std::string name = settings.display.value_or("");
    if (name.empty()) {
        platform::DisplayHost host;
        host.terminal = platform::has_terminal();
        host.graphical = is_set("DISPLAY") || is_set("WAYLAND_DISPLAY");
        host.ssh = is_set("SSH_CONNECTION");
        name = platform::default_display(host, error);
        if (name.empty()) return false;
    }
    platform::DisplayOptions options;
    options.square_pixels = settings.square_pixels;
    display = platform::open_display(name, options, error);
    return error.empty();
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

    std::string error = apply_environment(line.options, names, env);
    platform::MachineConfig config;
    platform::Recorder recorder;
    if (!error.empty() || !configure(line.options, config, recorder, error)) return fail(error);
    if (line.options.art || line.options.library) {
        OpenedArt art = line.options.art ? open_art(*line.options.art) : open_library(*line.options.library);
        for (const std::string& note : art.notes)
            std::fprintf(stderr, "quorv: %s\n", platform::shown_text(note).c_str());
        if (!art.error.empty()) {
            fail(art.error);
            return kExitFatal;
        }
        g_piece = art.piece;
        g_piece_name = art.name;
        if (line.options.baud) g_baud = static_cast<std::uint32_t>(std::stoul(*line.options.baud));
        if (line.options.baud && !art.piece) return fail("--baud plays a piece, not a folder or an archive");
        config.memory_files[kDataFileName] = art.data;
        set_article_looks(std::move(art.looks));
        if (art.piece) config.memory_files[kPieceFileName] = art.bytes;
        if (art.look) {
            static std::shared_ptr<const packs::Built> kept;  // what g_look points into, for the run
            kept = art.look;
            g_look.ice = kept->ice;
            g_look.dots = kept->letter_spacing;
            g_look.code_page = kept->code_page;
            g_look.font = kept->font.empty() ? nullptr : kept->font.data();
            g_look.font_height = kept->font_height;
            g_look.font_glyphs = kept->font_glyphs;
            g_look.palette = kept->palette.size() == 48 ? kept->palette.data() : nullptr;
        }
    }
    std::unique_ptr<platform::Display> display;
    if (!choose_display(line.options, display, error)) return fail(error);
    config.display = display.get();

    std::string last_words;
    int code = platform::machine_run(
        config,
        [] {
            read_issue_of_data_file();
            if (g_piece)
                quorv_view_piece(g_piece_name.c_str(), g_baud, g_look);
            else
                quorv_main();
        },
        &last_words);
    if (!last_words.empty()) fail(last_words);
    return code;
}
