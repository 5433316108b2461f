// SPDX-License-Identifier: BSD-2-Clause
// The command line: argument lists to what they ask for, or to the one line that says
// what is wrong with them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

const std::vector<std::string> kDisplays = {"terminal", "headless"};

struct Good {
    std::vector<std::string> args;
    CommandAction action;
    const char* display;  // null: not given
    const char* keys;
    const char* record;
    const char* data;
};

void expect_option(const std::optional<std::string>& got, const char* want, const char* name)
{
    if (want)
        EXPECT_EQ(got, std::optional<std::string>(want)) << name;
    else
        EXPECT_FALSE(got.has_value()) << name << " is " << got.value_or("");
}

TEST(CommandLine, GoodLinesGiveTheirOptions)
{
    const Good cases[] = {
        // args                                                   action                   display     keys      record   data
        {{}, CommandAction::kRun, nullptr, nullptr, nullptr, nullptr},
        {{"--help"}, CommandAction::kHelp, nullptr, nullptr, nullptr, nullptr},
        {{"-h"}, CommandAction::kHelp, nullptr, nullptr, nullptr, nullptr},
        {{"--version"}, CommandAction::kVersion, nullptr, nullptr, nullptr, nullptr},
        {{"-V"}, CommandAction::kVersion, nullptr, nullptr, nullptr, nullptr},
        {{"--version", "--help"}, CommandAction::kHelp, nullptr, nullptr, nullptr, nullptr},
        {{"--display", "headless"}, CommandAction::kRun, "headless", nullptr, nullptr, nullptr},
        {{"--display=terminal"}, CommandAction::kRun, "terminal", nullptr, nullptr, nullptr},
        {{"--keys", "k.txt", "--record=out", "--data", "a.dat"},
         CommandAction::kRun,
         nullptr,
         "k.txt",
         "out",
         "a.dat"},
        {{"--data=x=y.dat"}, CommandAction::kRun, nullptr, nullptr, nullptr, "x=y.dat"},
        {{"--keys", "--record"}, CommandAction::kRun, nullptr, "--record", nullptr, nullptr},
        {{"--keys", "-"}, CommandAction::kRun, nullptr, "-", nullptr, nullptr},
        {{"--record", "r", "--help"}, CommandAction::kHelp, nullptr, nullptr, "r", nullptr},
    };
    for (const Good& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        CommandLineResult r = parse_command_line(c.args, kDisplays);
        ASSERT_EQ(r.error, "");
        EXPECT_EQ(r.options.action, c.action);
        expect_option(r.options.display, c.display, "display");
        expect_option(r.options.keys, c.keys, "keys");
        expect_option(r.options.record, c.record, "record");
        expect_option(r.options.data, c.data, "data");
    }
}

struct Bad {
    std::vector<std::string> args;
    const char* names;  // what the message must name
};

TEST(CommandLine, BadLinesSayWhatIsWrongInOneLine)
{
    const Bad cases[] = {
        // args                                       named
        {{"--frob"}, "unknown option '--frob'"},
        {{"--frob=1"}, "unknown option '--frob'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--help", "--nope"}, "unknown option '--nope'"},
        {{"--keys"}, "--keys needs a key script"},
        {{"--record="}, "--record needs a directory"},
        {{"--data", ""}, "--data needs a data file"},
        {{"--display"}, "--display needs a display name"},
        {{"--display", "window"}, "--display must be terminal or headless, not 'window'"},
        {{"--keys", "a", "--keys=b"}, "--keys is given twice"},
        {{"--help=yes"}, "--help takes no value"},
        {{"a.ans", "b.ans"}, "unexpected argument 'b.ans': one piece, folder or archive at a time"},
        {{"--data", "x.dat", "a.ans"}, "--data reads the magazine; a piece, folder or archive needs none"},
        {{"--baud", "9600"}, "--baud plays a piece: name one"},
        {{"--library", "/srv", "a.ans"}, "--library shows its own packs"},
        {{"--baud", "0", "a.ans"}, "--baud must be a speed from 1 to 1000000, not '0'"},
        {{"--baud=fast", "a.ans"}, "--baud must be a speed from 1 to 1000000, not 'fast'"},
        {{"--baud", "1000001", "a.ans"}, "--baud must be a speed from 1 to 1000000, not '1000001'"},
        {{"--\x1b[2J"}, "unknown option '--\\x1B[2J'"},
        {{"--\xC2\x9B"
          "2J"},
         "unknown option '--\\xC2\\x9B2J'"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.names);
        CommandLineResult r = parse_command_line(c.args, kDisplays);
        EXPECT_NE(r.error.find(c.names), std::string::npos) << r.error;
        EXPECT_NE(r.error.find("--help"), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\x1b'), std::string::npos) << r.error;
    }
}

// --square-pixels takes no value: given or not, anywhere among the others.
TEST(CommandLine, SquarePixelsIsAFlag)
{
    // clang-format off
    struct Case {
        std::vector<std::string> args;
        bool square;
        const char* error;  // what the message names; null: good
    } cases[] = {
        {{},                                                  false, nullptr},
        {{"--square-pixels"},                                 true,  nullptr},
        {{"--display", "window", "--square-pixels"},          true,  nullptr},
        {{"--square-pixels", "--keys", "k.txt"},              true,  nullptr},
        {{"--keys", "--square-pixels"},                       false, nullptr},  // the key script's name
        {{"--square-pixels=yes"},                             false, "--square-pixels takes no value"},
        {{"--square-pixels", "--square-pixels"},              false, "--square-pixels is given twice"},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        CommandLineResult r = parse_command_line(c.args, {"terminal", "window", "headless"});
        if (c.error) {
            EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
            continue;
        }
        ASSERT_EQ(r.error, "");
        EXPECT_EQ(r.options.square_pixels, c.square);
    }
}

TEST(CommandLine, HelpNamesEveryOptionAndTheBuildsDisplays)
{
    std::string help = command_line_help({"terminal", "headless", "window"});
    for (const char* word :
         {"--display", "--square-pixels", "--keys", "--record", "--data", "--help", "--version",
          "QUORV_DISPLAY", "QUORV_KEYS", "QUORV_RECORD", "terminal, headless or window"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
}

// The environment fills what the command line left out: an option wins over its variable, a
// variable set to nothing counts as not set (but an empty QUORV_DATADIR: no installed data
// file), and a bad QUORV_DISPLAY is named.
TEST(Environment, FillsWhatTheCommandLineLeftOut)
{
    static std::map<std::string, std::string> environment;
    auto getenv = [](const char* name) -> const char* {
        auto it = environment.find(name);
        return it == environment.end() ? nullptr : it->second.c_str();
    };
    environment = {{"QUORV_DISPLAY", "headless"},
                   {"QUORV_KEYS", "env.keys"},
                   {"QUORV_RECORD", ""},
                   {"QUORV_FREE_MEMORY", "1234"},
                   {"QUORV_DATADIR", ""}};
    CommandLineResult line = parse_command_line({"--keys", "option.keys", "--data", "a.dat"}, kDisplays);
    ASSERT_EQ(line.error, "");
    EXPECT_EQ(apply_environment(line.options, kDisplays, getenv), "");
    expect_option(line.options.display, "headless", "display");
    expect_option(line.options.keys, "option.keys", "keys");
    expect_option(line.options.record, nullptr, "record");
    expect_option(line.options.data, "a.dat", "data");
    expect_option(line.options.free_memory, "1234", "free memory");
    expect_option(line.options.data_dir, "", "data directory");

    environment = {{"QUORV_DISPLAY", "windows"}};
    CommandLine options;
    EXPECT_EQ(apply_environment(options, kDisplays, getenv),
              "QUORV_DISPLAY must be terminal or headless, not 'windows'");
    options = CommandLine{};
    options.display = "terminal";
    EXPECT_EQ(apply_environment(options, kDisplays, getenv), "");
}

}  // namespace
