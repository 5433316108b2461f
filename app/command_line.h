// SPDX-License-Identifier: BSD-2-Clause
// The reader's settings: one table of them (command_line.cpp), each with its option, its
// environment variable and what it means, from which the command line is read, the
// environment filled in and --help written.  Worked out apart from doing it, so that the
// tests can read any argument list straight off a table.
#pragma once

#include <optional>
#include <string>
#include <vector>

enum class CommandAction { kRun, kHelp, kVersion };

struct CommandLine {
    CommandAction action = CommandAction::kRun;
    // Each is empty when not given; after apply_environment, the environment variable of the
    // same meaning fills it, or it stays empty and the default applies.
    std::optional<std::string> display;      // --display NAME, QUORV_DISPLAY
    std::optional<std::string> keys;         // --keys FILE, QUORV_KEYS: a key script
    std::optional<std::string> record;       // --record DIR, QUORV_RECORD: every frame shown written there
    std::optional<std::string> data;         // --data FILE: the data file, instead of quorv.dat
    std::optional<std::string> free_memory;  // QUORV_FREE_MEMORY: bytes of free conventional memory
    std::optional<std::string> data_dir;     // QUORV_DATADIR: where quorv.dat is looked for next
    std::optional<std::string> baud;         // --baud N: a piece played at N bits a second
    std::optional<std::string> library;      // --library DIR: a folder of packs, one menu each
    bool square_pixels = false;              // --square-pixels: the window's picture not stretched to 4:3
    // The one argument that is no option: a piece, a folder or an archive shown instead of the
    // magazine.
    std::optional<std::string> art;
};

struct CommandLineResult {
    CommandLine options;
    std::string error;  // one line, naming the argument and --help; empty when the line is good
};

// args are the arguments after the program's name; displays the display names this build
// knows.  Options take their value as the next argument or after '='.
CommandLineResult parse_command_line(const std::vector<std::string>& args,
                                     const std::vector<std::string>& displays);

// Fills each setting the command line left empty from its environment variable, read by
// getenv; an option wins over its variable.  Returns what is wrong with a variable's value,
// naming it, or an empty string.
std::string apply_environment(CommandLine& options, const std::vector<std::string>& displays,
                              const char* (*getenv)(const char*));

// Empty when name is one of the displays, else what is wrong: "must be a or b, not 'c'".
std::string display_name_problem(const std::string& name, const std::vector<std::string>& displays);

// The text of quorv --help, listing the displays this build knows.
std::string command_line_help(const std::vector<std::string>& displays);
