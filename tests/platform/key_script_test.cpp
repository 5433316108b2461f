// Key scripts: names, characters, codes and waits become timed DOS codes; bad tokens are
// reported with their line.
#include <gtest/gtest.h>

#include "platform/key_script.h"

using platform::parse_key_script;

namespace {

struct TokenCase {
    const char* token;
    std::vector<int> codes;
};

TEST(KeyScript, EachTokenGivesTheBiosCodes)
{
    const TokenCase cases[] = {
        {"Esc", {27}},       {"ENTER", {13}},      {"space", {32}},     {"Tab", {9}},
        {"Backspace", {8}},  {"Up", {0, 72}},      {"down", {0, 80}},   {"Left", {0, 75}},
        {"Right", {0, 77}},  {"Home", {0, 71}},    {"End", {0, 79}},    {"PgUp", {0, 73}},
        {"PgDn", {0, 81}},   {"Ins", {0, 82}},     {"Del", {0, 83}},    {"F1", {0, 59}},
        {"F2", {0, 60}},     {"F10", {0, 68}},     {"F11", {0, 133}},   {"f12", {0, 134}},
        {"a", {'a'}},        {"Q", {'Q'}},         {"~", {'~'}},        {"code:0", {0}},
        {"code:255", {255}}, {"code:13", {13}},
    };
    for (const TokenCase& c : cases) {
        auto r = parse_key_script(c.token);
        ASSERT_TRUE(r.error.empty()) << c.token << ": " << r.error;
        ASSERT_EQ(r.keys.size(), 1u) << c.token;
        std::vector<int> got(r.keys[0].codes, r.keys[0].codes + r.keys[0].length);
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
    const char* bad[] = {"Enter\nFoo", "\n\ncode:256", "wait:-5", "wait:abc", "code:", "\xC3\xA9",
                         "wait:1.0000001", "wait:1.", "wait:.5", "wait:1.-5"};
    const int lines[] = {2, 3, 1, 1, 1, 1, 1, 1, 1, 1};
    for (int i = 0; i < 10; ++i) {
        auto r = parse_key_script(bad[i]);
        EXPECT_TRUE(r.keys.empty()) << bad[i];
        EXPECT_NE(r.error.find("line " + std::to_string(lines[i])), std::string::npos) << r.error;
    }
}

}  // namespace
