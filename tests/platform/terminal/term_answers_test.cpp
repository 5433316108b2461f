// SPDX-License-Identifier: BSD-2-Clause
// The terminal's answers, as the key decoder meets them in what the terminal sends: each
// recorded, none delivered as a key, whole or in pieces, in every form terminals give them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/terminal/term_keys.h"
#include "tests/support/read_codes.h"

namespace platform {
namespace {

using testing_support::read_codes;

using Codes = std::vector<int>;

TEST(KeyDecoder, RepliesAreRecordedNotDelivered)
{
    KeyDecoder d;
    Keystrokes keys;
    std::string bytes = "a\x1b[?2026;2$yb\x1b[?62;22c";
    d.feed(bytes.data(), bytes.size(), 0, keys);
    EXPECT_EQ(read_codes(keys), (Codes{'a', 'b'}));
    EXPECT_EQ(d.replies().sync_mode, 2);
    EXPECT_TRUE(d.replies().device_attributes);

    KeyDecoder unknown;
    std::string reply = "\x1b[?2026;0$y";
    unknown.feed(reply.data(), reply.size(), 0, keys);
    EXPECT_EQ(unknown.replies().sync_mode, 0);
    EXPECT_FALSE(unknown.replies().device_attributes);
}

// The answers to the start-up queries: each recorded, none delivered as a key, whole or cut
// into pieces of one byte.
TEST(KeyDecoder, AnswersToTheStartUpQueries)
{
    std::string answers =
        "a\x1bP1$r48:2::1:2:3m\x1b\\b\x1bP1+r524742=38\x1b\\c\x1b]4;3;rgb:cdcd/0000/cdcd\x1b\\"
        "\x1b]4;15;rgb:ff/ff/ff\x07"
        "d\x1b[0n\x1b[?64;1;2c";
    for (bool bytewise : {false, true}) {
        KeyDecoder d;
        Keystrokes keys;
        if (bytewise)
            for (char c : answers) d.feed(&c, 1, 0, keys);
        else
            d.feed(answers.data(), answers.size(), 0, keys);
        EXPECT_EQ(read_codes(keys), (Codes{'a', 'b', 'c', 'd'})) << bytewise;
        const TermReplies& r = d.replies();
        EXPECT_EQ(r.direct_colour, 1);
        EXPECT_TRUE(r.rgb_capability);
        EXPECT_EQ(r.palette[3], "rgb:cdcd/0000/cdcd");
        EXPECT_EQ(r.palette[15], "rgb:ff/ff/ff");
        EXPECT_EQ(r.palette_answers, 2);
        EXPECT_EQ(r.status_reports, 1);
        EXPECT_EQ(r.device_class, 64);
    }
}

struct ColourReadBack {
    const char* answer;
    int direct;
};

// A 24-bit background read back: exact in either form, or changed to what the terminal
// holds instead; an answer that the request is not known says nothing.
TEST(KeyDecoder, TheColourReadBack)
{
    // clang-format off
    static const ColourReadBack kCases[] = {
        // answer                                  direct
        { "\x1bP1$r48;2;1;2;3m\x1b\\",            1 },
        { "\x1bP1$r0;48:2::1:2:3m\x1b\\",         1 },
        { "\x1bP1$r48:2:0:1:2:3m\x1b\\",          1 },
        { "\x1bP1$r48;5;16m\x1b\\",               0 },
        { "\x1bP1$r0m\x1b\\",                     0 },
        { "\x1bP1$r48;2;1;2;4m\x1b\\",            0 },
        { "\x1bP0$r\x1b\\",                       -1 },
        { "\x1bP1+r524742\x1b\\",                 -1 },
    };
    // clang-format on
    for (const ColourReadBack& c : kCases) {
        KeyDecoder d;
        Keystrokes keys;
        d.feed(c.answer, std::strlen(c.answer), 0, keys);
        EXPECT_TRUE(keys.empty()) << testing::PrintToString(std::string(c.answer));
        EXPECT_EQ(d.replies().direct_colour, c.direct) << testing::PrintToString(std::string(c.answer));
    }
}

// Colours that could act as controls when sent back, or that are no colour, are not kept.
TEST(KeyDecoder, OnlyPlainPaletteAnswersAreKept)
{
    KeyDecoder d;
    Keystrokes keys;
    std::string bytes =
        "\x1b]4;1;?\x1b\\\x1b]4;2;rgb:1 2\x1b\\\x1b]4;16;rgb:0/0/0\x1b\\\x1b]10;rgb:0/0/0\x1b\\"
        "\x1b]4;4;#102030\x1b\\";
    d.feed(bytes.data(), bytes.size(), 0, keys);
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(d.replies().palette_answers, 1);
    EXPECT_EQ(d.replies().palette[4], "#102030");
}

// While an overlong string is being dropped, an ESC that comes last may start its terminator;
// if nothing follows it by the timeout it goes with the string.  Nothing may stay pending past
// the timeout: a deadline in the past would have the display's wait spin.
TEST(KeyDecoder, AnEscLeftAtTheEndOfAnOverlongStringGoesWithIt)
{
    KeyDecoder d;
    Keystrokes keys;
    std::string overlong = "\x1b]" + std::string(600, 'z');
    d.feed(overlong.data(), overlong.size(), 0, keys);
    d.feed("\x1b", 1, 0, keys);
    ASSERT_EQ(d.deadline(), kEscTimeoutMs);
    d.expire(kEscTimeoutMs, keys);
    EXPECT_EQ(d.deadline(), -1);
    EXPECT_TRUE(keys.empty());
    d.feed("q", 1, 100, keys);
    EXPECT_EQ(read_codes(keys), Codes{'q'});
}

// rxvt-unicode ends each answer with a lone ESC before the next: each is an answer, and no
// ESC of theirs is taken for the Esc key.
TEST(KeyDecoder, RxvtEndsItsAnswersWithALoneEsc)
{
    std::string urxvt =
        "\x1b[?2026;0$y\x1b]4;0;rgb:0000/0000/0000\x1b\x1b]4;1;rgb:cdcd/0000/0000\x1b\x1b[0n\x1b[?1;2c";
    KeyDecoder d;
    Keystrokes keys;
    d.feed(urxvt.data(), urxvt.size(), 0, keys);
    d.expire(kStringTimeoutMs, keys);
    EXPECT_TRUE(keys.empty()) << testing::PrintToString(read_codes(keys));
    EXPECT_EQ(d.replies().palette_answers, 2);
    EXPECT_EQ(d.replies().palette[1], "rgb:cdcd/0000/0000");
    EXPECT_EQ(d.replies().status_reports, 1);
    EXPECT_TRUE(d.replies().device_attributes);
}

// An answer string cut in two waits longer than a key sequence for its rest.
TEST(KeyDecoder, AnAnswerCutInTwoWaitsForItsRest)
{
    KeyDecoder d;
    Keystrokes keys;
    std::string first = "\x1b]4;1;rgb:00", rest = "/00/00\x1b\\";
    d.feed(first.data(), first.size(), 0, keys);
    d.expire(kEscTimeoutMs * 3, keys);
    EXPECT_EQ(d.deadline(), kStringTimeoutMs);
    d.feed(rest.data(), rest.size(), kEscTimeoutMs * 3, keys);
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(d.replies().palette[1], "rgb:00/00/00");
}

}  // namespace
}  // namespace platform
