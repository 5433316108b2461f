// SPDX-License-Identifier: BSD-2-Clause
// The quorv-shot command line: ranges, output names, and the mistakes it names.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "tools/quorv_shot/cli.h"

namespace {

TEST(ShotRanges, FramesByIndex)
{
    // clang-format off
    struct Case {
        const char* text;
        bool ok;
        long long first, last;  // -1: open
    } cases[] = {
        {"7", true, 7, 7},     {"3-9", true, 3, 9}, {"3-", true, 3, -1}, {"-9", true, -1, 9},
        {"9-3", false, 0, 0},  {"-", false, 0, 0},  {"", false, 0, 0},   {"a-3", false, 0, 0},
        {"1-2-3", false, 0, 0}, {"+4", false, 0, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        shot::Range r;
        ASSERT_EQ(shot::parse_frame_range(c.text, r), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(r.first ? static_cast<long long>(*r.first) : -1, c.first) << c.text;
        EXPECT_EQ(r.last ? static_cast<long long>(*r.last) : -1, c.last) << c.text;
    }
    shot::Range r;
    ASSERT_TRUE(shot::parse_frame_range("last", r));
    EXPECT_TRUE(r.last_only);
}

TEST(ShotRanges, FramesByTime)
{
    struct Case {
        const char* text;
        bool ok;
        long long from, to;  // ns, -1: open
    } cases[] = {
        {"1.5", true, 1'500'000'000, 1'500'000'000},
        {"0.25-3", true, 250'000'000, 3'000'000'000},
        {"2-", true, 2'000'000'000, -1},
        {"-.5", true, -1, 500'000'000},
        {"3-2", false, 0, 0},
        {"1.", false, 0, 0},
        {"1.1234567", false, 0, 0},
        {"1e3", false, 0, 0},
        {"-", false, 0, 0},
    };
    for (const Case& c : cases) {
        shot::Range r;
        ASSERT_EQ(shot::parse_time_range(c.text, r), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_TRUE(r.by_time);
        EXPECT_EQ(r.from ? *r.from : -1, c.from) << c.text;
        EXPECT_EQ(r.to ? *r.to : -1, c.to) << c.text;
    }
}

TEST(ShotOutputNames, OnePlaceForTheIndex)
{
    EXPECT_EQ(shot::frame_file_name("shot-%d.png", 42), "shot-42.png");
    EXPECT_EQ(shot::frame_file_name("shot-%04d.png", 42), "shot-0042.png");
    EXPECT_EQ(shot::frame_file_name("100%%-%d.png", 3), "100%-3.png");
    EXPECT_EQ(shot::frame_file_name("shot.png", 3), "shot.png");
    EXPECT_EQ(shot::frame_file_name("a%%d.png", 3), "a%d.png");  // no place: %% still a %
    EXPECT_EQ(shot::frame_file_name("50%.png", 3), "");
    EXPECT_EQ(shot::frame_file_name("%d-%d.png", 3), "");  // two places
    EXPECT_EQ(shot::frame_file_name("%s.png", 3), "");     // no other directive
    EXPECT_EQ(shot::frame_file_name("%00d.png", 3), "");
}

TEST(ShotCommandLine, MistakesAreNamedWithExitCode2)
{
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{}, "expected a recording and an output file, got 0 names"},
        {{"rec"}, "got 1 name"},
        {{"rec", "out.jpg"}, "ends in .png or .gif"},
        {{"rec", "out.gif", "--scale", "3"}, "--scale is 1 or 2"},
        {{"rec", "out.gif", "-a", "16:9"}, "-a is square or 4:3"},
        {{"rec", "out.gif", "-f", "2-1"}, "-f needs one range of frames"},
        {{"rec", "out.gif", "-f", "1", "-t", "2"}, "give one of --frames, --time or --place"},
        {{"rec", "out-%d.gif"}, "a GIF is one file"},
        {{"rec", "out.gif", "--hold"}, "--hold needs milliseconds"},
        {{"rec", "out.gif", "--bogus"}, "unknown option '--bogus'"},
        {{"--list"}, "--list takes the recording alone"},
        {{"rec", "--list=yes"}, "--list takes no value"},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(shot::run_quorv_shot(c.args, out, err), shot::kExitUsage) << c.says;
        const std::string said = err.str();
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_NE(said.find("(see quorv-shot --help)\n"), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

TEST(ShotCommandLine, HelpAndVersion)
{
    std::ostringstream out, err;
    EXPECT_EQ(shot::run_quorv_shot({"--help"}, out, err), shot::kExitOk);
    EXPECT_EQ(out.str(), shot::kHelp);
    out.str("");
    EXPECT_EQ(shot::run_quorv_shot({"-V"}, out, err), shot::kExitOk);
    EXPECT_EQ(out.str(), "quorv-shot 1.0\n");
    EXPECT_EQ(err.str(), "");
}

}  // namespace
