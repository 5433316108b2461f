// SPDX-License-Identifier: BSD-2-Clause
// The reader's settings and the command line.  The first argument that is wrong ends the
// parse with a line that names it; --help and --version are answered only when nothing is
// wrong.
#include "app/command_line.h"

#include <algorithm>

#include "platform/pc/shown_text.h"

namespace {

// A setting: its option (null: set by its variable alone), its variable (null: by its option
// alone), what its value is (null: a flag, which takes none) and where it goes.  A variable
// set to nothing counts as not set, but where empty_counts (an empty QUORV_DATADIR: no
// installed data file is looked for).
struct Setting {
    const char* option;
    const char* variable;
    const char* value;        // what the value is, for a message
    const char* placeholder;  // the value in --help
    const char* meaning;      // for --help; %s stands for the display names
    std::optional<std::string> CommandLine::*text;
    bool CommandLine::*flag;
    bool empty_counts;
};
// clang-format off
static const Setting kSettings[] = {
    // option            variable             value               placeholder  meaning, into
    {"--display",        "QUORV_DISPLAY",     "a display name",   "NAME",
     "%s; unless given, the terminal when started from one, else the window on a desktop; headless shows "
     "nothing and lets virtual time run free, for tests and automation",
     &CommandLine::display, nullptr, false},
    {"--square-pixels",  nullptr,             nullptr,            nullptr,
     "show the window's picture in square pixels, not at 4:3",
     nullptr, &CommandLine::square_pixels, false},
    {"--keys",           "QUORV_KEYS",        "a key script",     "FILE",
     "press the keys of a key script (see quorv(1))",
     &CommandLine::keys, nullptr, false},
    {"--record",         "QUORV_RECORD",      "a directory",      "DIR",
     "write every frame shown to DIR: frames.tsv and NNNNNN.bin",
     &CommandLine::record, nullptr, false},
    {"--data",           nullptr,             "a data file",      "FILE",
     "read the magazine from FILE instead of looking for quorv.dat",
     &CommandLine::data, nullptr, false},
    {"--baud",           nullptr,             "a speed in baud",  "N",
     "play the piece named as a modem of N baud sent it (2400, 9600, 14400, 28800, 57600 or any up to "
     "1000000); b steps through those speeds while it plays, or starts it from the viewer",
     &CommandLine::baud, nullptr, false},
    {"--library",        nullptr,             "a folder of packs", "DIR",
     "show the packs in DIR (folders and archives), a menu each, read-only: for serving a library over SSH",
     &CommandLine::library, nullptr, false},
    {nullptr,            "QUORV_FREE_MEMORY", "a number of bytes", nullptr,
     "sets the free memory",
     &CommandLine::free_memory, nullptr, false},
    {nullptr,            "QUORV_DATADIR",     "a directory",      nullptr,
     "says where an installed quorv.dat is found",
     &CommandLine::data_dir, nullptr, true},
};
// clang-format on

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

const Setting* option_named(const std::string& name)
{
    for (const Setting& s : kSettings)
        if (s.option && name == s.option) return &s;
    return nullptr;
}

// Sets the option of one argument (the next one too when it holds the value); an error, or
// an empty string.
std::string take_option(const std::vector<std::string>& args, std::size_t& i, CommandLine& into)
{
    const std::string& a = args[i];
    if (a.rfind("-", 0) != 0 || a == "-") {
        if (into.art)
            return "unexpected argument '" + platform::shown_text(a) +
                   "': one piece, folder or archive at a time";
        into.art = a;
        return {};
    }
    std::size_t eq = a.rfind("--", 0) == 0 ? a.find('=') : std::string::npos;
    std::string name = a.substr(0, eq);
    if (name == "--help" || name == "--version") return name + " takes no value";
    const Setting* s = option_named(name);
    if (!s) return "unknown option '" + platform::shown_text(name) + "'";
    if (s->flag) {
        if (eq != std::string::npos) return name + " takes no value";
        bool& flag = into.*(s->flag);
        if (flag) return name + " is given twice";
        flag = true;
        return {};
    }
    std::optional<std::string>& text = into.*(s->text);
    if (text) return name + " is given twice";
    std::string value;
    if (eq != std::string::npos)
        value = a.substr(eq + 1);
    else if (i + 1 < args.size())
        value = args[++i];
    if (value.empty()) return name + " needs " + s->value;
    text = value;
    return {};
}

// Text laid out in lines of at most 80 columns, each after the first indented by indent.
std::string wrapped(const std::string& text, std::size_t first_width, std::size_t indent)
{
    std::string out, line;
    std::size_t width = first_width;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(at, end - at);
        if (!line.empty() && width + line.size() + 1 + word.size() > 80) {
            out += line + "\n" + std::string(indent, ' ');
            line.clear();
            width = indent;
        }
        line += (line.empty() ? "" : " ") + word;
        at = end + 1;
    }
    return out + line + "\n";
}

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
        std::string error = take_option(args, i, r.options);
        if (!error.empty()) return refuse(error);
    }
    if (r.options.display) {
        std::string problem = display_name_problem(*r.options.display, displays);
        if (!problem.empty()) return refuse("--display " + problem);
    }
    if (r.options.art && r.options.data)
        return refuse("--data reads the magazine; a piece, folder or archive needs none");
    if (r.options.library && (r.options.art || r.options.data))
        return refuse("--library shows its own packs; it takes no piece, folder, archive or --data");
    if (r.options.baud) {
        const std::string& b = *r.options.baud;
        bool digits = !b.empty() && b.size() <= 7 && b[0] != '0' &&
                      std::all_of(b.begin(), b.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!digits || std::stoul(b) > 1000000)
            return refuse("--baud must be a speed from 1 to 1000000, not '" + platform::shown_text(b) + "'");
        if (!r.options.art) return refuse("--baud plays a piece: name one");
    }
    if (help)
        r.options.action = CommandAction::kHelp;
    else if (version)
        r.options.action = CommandAction::kVersion;
    return r;
}

std::string apply_environment(CommandLine& options, const std::vector<std::string>& displays,
                              const char* (*getenv)(const char*))
{
    for (const Setting& s : kSettings) {
        if (!s.variable || !s.text || options.*(s.text)) continue;
        const char* v = getenv(s.variable);
        if (v && (*v || s.empty_counts)) options.*(s.text) = v;
    }
    if (options.display) {
        std::string problem = display_name_problem(*options.display, displays);
        if (!problem.empty()) return "QUORV_DISPLAY " + problem;
    }
    return {};
}

std::string display_name_problem(const std::string& name, const std::vector<std::string>& displays)
{
    for (const std::string& d : displays)
        if (d == name) return {};
    return "must be " + listed(displays, " or ") + ", not '" + platform::shown_text(name) + "'";
}

std::string command_line_help(const std::vector<std::string>& displays)
{
    std::string help =
        "Usage: quorv [OPTION]... [PIECE | FOLDER | ARCHIVE]\n"
        "Shows issue 7 of QUORV, the ANSI-art magazine, on an emulated VGA PC in this terminal\n"
        "or in a window; or one piece of art in its viewer, or a pack of them (a folder or an\n"
        "archive) as an issue with a menu of its pieces.\n"
        "\n";
    constexpr std::size_t kMeaningColumn = 19;
    std::vector<std::string> both, alone;
    for (const Setting& s : kSettings) {
        if (s.option) {
            std::string left =
                std::string("  ") + s.option + (s.placeholder ? std::string(" ") + s.placeholder : "");
            left.resize(std::max(left.size() + 1, kMeaningColumn), ' ');
            std::string meaning = s.meaning;
            std::size_t names = meaning.find("%s");
            if (names != std::string::npos) meaning.replace(names, 2, listed(displays, " or "));
            help += left + wrapped(meaning, left.size(), kMeaningColumn);
        }
        if (s.variable) (s.option ? both : alone).push_back(s.variable);
    }
    help += "  -h, --help       show this help and end\n"
            "  -V, --version    show the version and end\n"
            "\n";
    std::string environment =
        "An option's value may also follow an '=': --keys=FILE.  The environment variables " +
        listed(both, " and ") +
        " do what the options of those names do, and an option wins over its variable.";
    for (const Setting& s : kSettings)
        if (s.variable && !s.option) environment += std::string("  ") + s.variable + " " + s.meaning + ".";
    help += wrapped(environment, 0, 0);
    return help + "\n"
                  "Keys: the arrows, Enter, Esc, PgUp, PgDn, Home, End and F1; in the window also\n"
                  "Alt+Enter for full screen and PrintScreen for a PNG of the screen; see quorv(1).\n"
                  "Exit status: 0 after a normal run or when the window is closed; 1 when the\n"
                  "data file is missing or damaged or memory is short; 2 for a bad option or\n"
                  "setting, no terminal or window, or a recording that cannot be written; 3 when\n"
                  "a key script ran out; 128 + N when ended by signal N (130 for Ctrl+C).\n";
}
