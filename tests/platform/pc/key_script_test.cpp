// SPDX-License-Identifier: BSD-2-Clause
// Key scripts: names, characters, codes and waits become timed BIOS codes; bad tokens are
// reported with their line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/pc/key_script.h"
#include "tests/support/read_codes.h"
#include "tests/support/temp_dir.h"

using platform::KeyScriptResult;
using platform::kMaxKeyScriptBytes;
using platform::kShownTokenBytes;
using platform::load_key_script;
using platform::parse_key_script;

namespace {

struct TokenCase {
    const char* token;
    std::vector<int> codes;
};

TEST(KeyScript, EachTokenGivesTheBiosCodes)
{
    const TokenCase cases[] = {
        {"Esc", {27}},     {"ENTER", {13}},   {"space", {32}},   {"Tab", {9}},       {"Backspace", {8}},
        {"Up", {0, 72}},   {"down", {0, 80}}, {"Left", {0, 75}}, {"Right", {0, 77}}, {"Home", {0, 71}},
        {"End", {0, 79}},  {"PgUp", {0, 73}}, {"PgDn", {0, 81}}, {"Ins", {0, 82}},   {"Del", {0, 83}},
        {"F1", {0, 59}},   {"F2", {0, 60}},   {"F10", {0, 68}},  {"F11", {0, 133}},  {"f12", {0, 134}},
        {"a", {'a'}},      {"Q", {'Q'}},      {"~", {'~'}},      {"code:0", {0}},    {"code:255", {255}},
        {"code:13", {13}},
    };
    for (const TokenCase& c : cases) {
        auto r = parse_key_script(c.token);
        ASSERT_TRUE(r.error.empty()) << c.token << ": " << r.error;
        ASSERT_EQ(r.keys.size(), 1u) << c.token;
        std::vector<int> got = testing_support::read_codes(r.keys[0].code);
        EXPECT_EQ(got, c.codes) << c.token;
    }
}

TEST(KeyScript, WaitsMoveTheClockAndCommentsAreSkipped)
{
    auto r = parse_key_script("Enter # the title\nwait:250 Down Down # two at once\n  wait:1000\tEsc\n");
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.keys.size(), 4u);
    EXPECT_EQ(r.keys[0].time, 0);
    EXPECT_EQ(r.keys[1].time, 250'000'000);
    EXPECT_EQ(r.keys[2].time, 250'000'000);
    EXPECT_EQ(r.keys[3].time, 1'250'000'000);
}

TEST(KeyScript, WaitsTakeFractionsToTheNanosecond)
{
    auto r = parse_key_script("wait:1234.5 Enter wait:0.000001 Esc wait:2.25 Up");
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.keys.size(), 3u);
    EXPECT_EQ(r.keys[0].time, 1'234'500'000);
    EXPECT_EQ(r.keys[1].time, 1'234'500'001);
    EXPECT_EQ(r.keys[2].time, 1'236'750'001);
}

TEST(KeyScript, BadTokensNameTheirLine)
{
    const char* bad[] = {"Enter\nFoo", "\n\ncode:256",   "wait:-5", "wait:abc", "code:",
                         "\xC3\xA9",   "wait:1.0000001", "wait:1.", "wait:.5",  "wait:1.-5"};
    const int lines[] = {2, 3, 1, 1, 1, 1, 1, 1, 1, 1};
    for (int i = 0; i < 10; ++i) {
        auto r = parse_key_script(bad[i]);
        EXPECT_TRUE(r.keys.empty()) << bad[i];
        EXPECT_NE(r.error.find("line " + std::to_string(lines[i])), std::string::npos) << r.error;
    }
}

// 106,752 waits of a day pass the end of a 64-bit nanosecond clock.
TEST(KeyScript, WaitsThatOutlastTheClockAreAnError)
{
    std::string script;
    for (int i = 0; i < 110000; ++i) script += "wait:86400000\n";
    script += "Esc";
    auto r = parse_key_script(script);
    EXPECT_TRUE(r.keys.empty());
    EXPECT_NE(r.error.find("line 106752: waits add up to too long"), std::string::npos) << r.error;
}

// A bad token is shown by a short piece of it, every byte that could act on a terminal
// escaped, whatever the token holds and however long it is.
TEST(KeyScript, ABadTokenIsShownShortAndEscaped)
{
    const std::string tokens[] = {
        std::string("\x1b[2J\x1b]0;owned\x07", 14),
        std::string("a\0b", 3),
        "\x9b"
        "31m\xff\xfe",
        std::string(5 << 20, 'x'),
    };
    for (const std::string& token : tokens) {
        auto r = parse_key_script("Enter\n" + token + "\nEsc");
        EXPECT_TRUE(r.keys.empty());
        EXPECT_EQ(r.error.rfind("line 2: unknown key '", 0), 0u) << r.error;
        EXPECT_LE(r.error.size(), 32 + 4 * kShownTokenBytes);
        for (char c : r.error) {
            auto b = static_cast<unsigned char>(c);
            EXPECT_TRUE(b >= 0x20 && b < 0x7F) << "byte " << int{b} << " in " << r.error;
        }
    }
    EXPECT_NE(parse_key_script("\x1b[2J").error.find("'\\x1B[2J'"), std::string::npos);
}

// Only a regular file of a sensible size is read as a key script: a device or a FIFO might
// never end, and a directory holds no keys.
TEST(KeyScript, OnlyARegularFileOfAFewMegabytesIsLoaded)
{
    testing_support::TempDir folder("quorv-keys");
    std::string dir = folder.path();
    std::ofstream(dir + "/keys.txt") << "Enter wait:100 Esc\n";
    std::ofstream(dir + "/large.txt") << std::string(kMaxKeyScriptBytes - 3, ' ') << "Esc\n";
    ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);

    KeyScriptResult good = load_key_script(dir + "/keys.txt");
    EXPECT_EQ(good.error, "");
    EXPECT_EQ(good.keys.size(), 2u);

    struct Bad {
        std::string path;
        std::string says;
    };
    const Bad bad[] = {
        {dir, "is a directory"},
        {"/dev/zero", "is not a regular file"},
        {dir + "/fifo", "is not a regular file"},
        {dir + "/large.txt", "is larger than 4 MB"},
        {dir + "/none.txt", "cannot read the key script"},
    };
    for (const Bad& b : bad) {
        KeyScriptResult r = load_key_script(b.path);
        EXPECT_TRUE(r.keys.empty()) << b.path;
        EXPECT_NE(r.error.find(b.says), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(b.path), std::string::npos) << r.error;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
