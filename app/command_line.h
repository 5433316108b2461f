// SPDX-License-Identifier: BSD-2-Clause
// The reader's command line: what each argument asks for, worked out apart from doing it,
// so that the tests can read any argument list straight off a table.
#pragma once

#include <optional>
#include <string>
#include <vector>

enum class CommandAction { kRun, kHelp, kVersion };

struct CommandLine {
    CommandAction action = CommandAction::kRun;
    // Each is empty when not given; the environment variable of the same meaning, or the
    // default, applies then.
    std::optional<std::string> display;  // --display NAME
    std::optional<std::string> keys;     // --keys FILE: a key script
    std::optional<std::string> record;   // --record DIR: every frame shown written there
    std::optional<std::string> data;     // --data FILE: the data file, instead of quorv.dat
    bool square_pixels = false;          // --square-pixels: the window's picture not stretched to 4:3
};

struct CommandLineResult {
    CommandLine options;
    std::string error;  // one line, naming the argument and --help; empty when the line is good
};

// args are the arguments after the program's name; displays the display names this build
// knows.  Options take their value as the next argument or after '='.
CommandLineResult parse_command_line(const std::vector<std::string>& args,
                                     const std::vector<std::string>& displays);

// Empty when name is one of the displays, else what is wrong: "must be a or b, not 'c'".
std::string display_name_problem(const std::string& name, const std::vector<std::string>& displays);

// The text of quorv --help, listing the displays this build knows.
std::string command_line_help(const std::vector<std::string>& displays);
