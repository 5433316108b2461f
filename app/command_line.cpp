// SPDX-License-Identifier: BSD-2-Clause
// Parsing the reader's command line.  The first argument that is wrong ends the parse with
// a line that names it; --help and --version are answered only when nothing is wrong.
#include "app/command_line.h"

#include "platform/pc/shown_text.h"

namespace {

CommandLineResult refuse(const std::string& why)
{
    CommandLineResult r;
    r.error = why + " (see quorv --help)";
    return r;
}

std::string listed(const std::vector<std::string>& names, const char* last_joint)
{
    std::string s;
    for (std::size_t i = 0; i < names.size(); ++i)
        s += (i == 0 ? "" : i + 1 == names.size() ? last_joint : ", ") + names[i];
    return s;
}

// The options that take a value, and where each one's value goes.
struct ValueOption {
    const char* name;
    const char* what;  // what the value is, for a message
    std::optional<std::string> CommandLine::*into;
};
// clang-format off
static const ValueOption kValueOptions[] = {
    // name          what               into
    {"--display",    "a display name",  &CommandLine::display},
    {"--keys",       "a key script",    &CommandLine::keys},
    {"--record",     "a directory",     &CommandLine::record},
    {"--data",       "a data file",     &CommandLine::data},
};
// clang-format on

// The options that take no value, and what each one sets.
struct FlagOption {
    const char* name;
    bool CommandLine::*into;
};
// clang-format off
static const FlagOption kFlagOptions[] = {
    // name               into
    {"--square-pixels",   &CommandLine::square_pixels},
};
// clang-format on

}  // namespace

CommandLineResult parse_command_line(const std::vector<std::string>& args,
                                     const std::vector<std::string>& displays)
{
    CommandLineResult r;
    bool help = false, version = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-h" || a == "--help") {
            help = true;
            continue;
        }
        if (a == "-V" || a == "--version") {
            version = true;
            continue;
        }
        if (a.rfind("-", 0) != 0) return refuse("unexpected argument '" + platform::shown_text(a) + "'");
        std::size_t eq = a.rfind("--", 0) == 0 ? a.find('=') : std::string::npos;
        std::string name = a.substr(0, eq);
        if (name == "--help" || name == "--version") return refuse(name + " takes no value");
        const FlagOption* flag = nullptr;
        for (const FlagOption& f : kFlagOptions)
            if (name == f.name) flag = &f;
        if (flag) {
            if (eq != std::string::npos) return refuse(name + " takes no value");
            bool& into = r.options.*(flag->into);
            if (into) return refuse(name + " is given twice");
            into = true;
            continue;
        }
        const ValueOption* option = nullptr;
        for (const ValueOption& o : kValueOptions)
            if (name == o.name) option = &o;
        if (!option) return refuse("unknown option '" + platform::shown_text(name) + "'");

        std::optional<std::string>& into = r.options.*(option->into);
        if (into) return refuse(name + " is given twice");
        std::string value;
        if (eq != std::string::npos)
            value = a.substr(eq + 1);
        else if (i + 1 < args.size())
            value = args[++i];
        if (value.empty()) return refuse(name + " needs " + option->what);
        into = value;
    }
    if (r.options.display) {
        std::string problem = display_name_problem(*r.options.display, displays);
        if (!problem.empty()) return refuse("--display " + problem);
    }
    if (help)
        r.options.action = CommandAction::kHelp;
    else if (version)
        r.options.action = CommandAction::kVersion;
    return r;
}

std::string display_name_problem(const std::string& name, const std::vector<std::string>& displays)
{
    for (const std::string& d : displays)
        if (d == name) return {};
    return "must be " + listed(displays, " or ") + ", not '" + platform::shown_text(name) + "'";
}

std::string command_line_help(const std::vector<std::string>& displays)
{
    std::string names = listed(displays, " or ");
    return "Usage: quorv [OPTION]...\n"
           "Shows issue 7 of QUORV, the ANSI-art magazine, on an emulated VGA PC in this terminal\n"
           "or in a window.\n"
           "\n"
           "  --display NAME   " +
           names +
           "; unless given, the terminal when\n"
           "                   started from one, else the window on a desktop; headless\n"
           "                   shows nothing and lets virtual time run free, for tests\n"
           "                   and automation\n"
           "  --square-pixels  show the window's picture in square pixels, not at 4:3\n"
           "  --keys FILE      press the keys of a key script (see quorv(1))\n"
           "  --record DIR     write every frame shown to DIR: frames.tsv and NNNNNN.bin\n"
           "  --data FILE      read the magazine from FILE instead of looking for quorv.dat\n"
           "  -h, --help       show this help and end\n"
           "  -V, --version    show the version and end\n"
           "\n"
           "An option's value may also follow an '=': --keys=FILE.  The environment\n"
           "variables QUORV_DISPLAY, QUORV_KEYS and QUORV_RECORD do what the options of\n"
           "those names do, and an option wins over its variable.  QUORV_FREE_MEMORY\n"
           "sets the free memory, QUORV_DATADIR where an installed quorv.dat is found.\n"
           "\n"
           "Keys: the arrows, Enter, Esc, PgUp, PgDn, Home, End and F1; in the window also\n"
           "Alt+Enter for full screen and PrintScreen for a PNG of the screen; see quorv(1).\n"
           "Exit status: 0 after a normal run or when the window is closed; 1 when the\n"
           "data file is missing or damaged or memory is short; 2 for a bad option or\n"
           "setting, no terminal or window, or a recording that cannot be written; 3 when\n"
           "a key script ran out; 128 + N when ended by signal N (130 for Ctrl+C).\n";
}
