// SPDX-License-Identifier: BSD-2-Clause
// The key decoder: sequences of each terminal family to BIOS codes, whole and split, the
// Esc timeout, Alt, UTF-8, the terminal's answers, and random input.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/terminal/term_keys.h"
#include "tests/support/read_codes.h"

namespace platform {
namespace {

using testing_support::read_codes;

using Codes = std::vector<int>;

Codes decode_all(const std::string& bytes, bool then_expire = true)
{
    KeyDecoder d;
    Keystrokes keys;
    d.feed(bytes.data(), bytes.size(), 1000, keys);
    if (then_expire) d.expire(1000 + kEscTimeoutMs, keys);
    return read_codes(keys);
}

struct SequenceCase {
    const char* family;
    const char* bytes;
    Codes codes;
};

static const SequenceCase kSequences[] = {
    // family              bytes                codes
    {"xterm", "\x1b[A", {0, 72}},
    {"xterm", "\x1b[B", {0, 80}},
    {"xterm", "\x1b[C", {0, 77}},
    {"xterm", "\x1b[D", {0, 75}},
    {"xterm", "\x1b[H", {0, 71}},
    {"xterm", "\x1b[F", {0, 79}},
    {"xterm", "\x1b[5~", {0, 73}},
    {"xterm", "\x1b[6~", {0, 81}},
    {"xterm", "\x1b[2~", {0, 82}},
    {"xterm", "\x1b[3~", {0, 83}},
    {"xterm", "\x1bOP", {0, 59}},
    {"xterm", "\x1bOQ", {0, 60}},
    {"xterm", "\x1bOR", {0, 61}},
    {"xterm", "\x1bOS", {0, 62}},
    {"xterm", "\x1b[15~", {0, 63}},
    {"xterm", "\x1b[17~", {0, 64}},
    {"xterm", "\x1b[18~", {0, 65}},
    {"xterm", "\x1b[19~", {0, 66}},
    {"xterm", "\x1b[20~", {0, 67}},
    {"xterm", "\x1b[21~", {0, 68}},
    {"xterm", "\x1b[23~", {0, 133}},
    {"xterm", "\x1b[24~", {0, 134}},
    {"xterm modified", "\x1b[1;2A", {0, 72}},
    {"xterm modified", "\x1b[1;5A", {0, 141}},
    {"xterm modified", "\x1b[1;3B", {0, 160}},
    {"xterm modified", "\x1b[1;5C", {0, 116}},
    {"xterm modified", "\x1b[1;5D", {0, 115}},
    {"xterm modified", "\x1b[1;5H", {0, 119}},
    {"xterm modified", "\x1b[1;2P", {0, 59}},  // Shift+F1 and Ctrl+F1 are F1
    {"xterm modified", "\x1b[1;5P", {0, 59}},
    {"xterm modified", "\x1b[1;3P", {0, 104}},
    {"xterm modified", "\x1b[1;2Q", {0, 85}},
    {"xterm modified", "\x1b[15;3~", {0, 108}},
    {"xterm modified", "\x1b[24;2~", {0, 136}},
    {"xterm modified", "\x1b[5;5~", {0, 132}},
    {"xterm modified", "\x1b[3;6~", {0, 147}},
    {"xterm modified", "\x1b[1;9A", {0, 152}},
    {"xterm modified", "\x1bO2P", {0, 59}},
    {"xterm modified", "\x1bO5P", {0, 59}},
    {"xterm modified", "\x1b[Z", {0, 15}},
    {"xterm application", "\x1bOA", {0, 72}},
    {"xterm application", "\x1bOB", {0, 80}},
    {"xterm application", "\x1bOC", {0, 77}},
    {"xterm application", "\x1bOD", {0, 75}},
    {"xterm application", "\x1bOH", {0, 71}},
    {"xterm application", "\x1bOF", {0, 79}},
    {"xterm application", "\x1bOM", {13}},
    {"xterm application", "\x1bOq", {'1'}},
    {"xterm application", "\x1bOk", {'+'}},
    {"vt220", "\x1b[1~", {0, 71}},
    {"vt220", "\x1b[4~", {0, 79}},
    {"vt220", "\x1b[P", {0, 59}},
    {"rxvt", "\x1b[7~", {0, 71}},
    {"rxvt", "\x1b[8~", {0, 79}},
    {"rxvt", "\x1b[11~", {0, 59}},
    {"rxvt", "\x1b[12~", {0, 60}},
    {"rxvt", "\x1b[13~", {0, 61}},
    {"rxvt", "\x1b[14~", {0, 62}},
    {"rxvt", "\x1b[a", {0, 72}},
    {"rxvt", "\x1bOa", {0, 141}},
    {"rxvt", "\x1bOd", {0, 115}},
    {"rxvt", "\x1b[5^", {0, 132}},
    {"rxvt", "\x1b[2$", {0, 82}},
    {"rxvt", "\x1b[11^", {0, 59}},
    {"rxvt", "\x1b[12^", {0, 95}},
    {"rxvt", "\x1b[7@", {0, 119}},
    {"rxvt", "\x1b\x1b[A", {0, 152}},
    {"rxvt", "\x1b\x1b[11~", {0, 104}},
    {"linux", "\x1b[[A", {0, 59}},
    {"linux", "\x1b[[B", {0, 60}},
    {"linux", "\x1b[[C", {0, 61}},
    {"linux", "\x1b[[D", {0, 62}},
    {"linux", "\x1b[[E", {0, 63}},
    {"linux", "\x1b[1~", {0, 71}},
    {"linux", "\x1b[4~", {0, 79}},
    {"tmux", "\x1b[1~", {0, 71}},
    {"tmux", "\x1b[4~", {0, 79}},
    {"tmux", "\x1bOP", {0, 59}},
    {"tmux", "\x1b[1;5B", {0, 145}},
    {"control", "\r", {13}},
    {"control", "\x7f", {8}},
    {"control", "\x08", {8}},
    {"control", "\t", {9}},
    {"control", "\n", {10}},
    {"control", "\x01", {1}},
    {"control", "\x1a", {26}},
    {"alt",
     "\x1b"
     "a",
     {0, 30}},
    {"alt",
     "\x1b"
     "Z",
     {0, 44}},
    {"alt",
     "\x1b"
     "1",
     {0, 120}},
    {"alt",
     "\x1b"
     "0",
     {0, 129}},
    {"alt",
     "\x1b"
     "=",
     {0, 131}},
    {"alt", "\x1b\r", {0, 28}},
    {"alt", "\x1b\x7f", {0, 14}},
    {"alt", "\x1b!", {'!'}},
    {"alt",
     "\x1b"
     "\xc3\xa9",
     {0x82}},
    {"utf-8", "\xc3\xa9", {0x82}},
    {"utf-8", "\xe2\x96\x91", {0xB0}},
    {"utf-8", "\xc2\xa0", {0xFF}},
    {"utf-8", "\xe2\x82\xac", {}},
    {"utf-8", "\xe2\x86\x90", {}},
    {"utf-8", "\xe2\x99\xaa", {}},
    {"utf-8", "\xc1\x81", {}},
    {"utf-8", "\xe0\x80\xaf", {}},
    {"utf-8", "\xed\xa0\x80", {}},
    {"utf-8", "\x80\xbf\xff", {}},
};

TEST(KeyDecoder, SequencesOfEachFamilyGiveTheirBiosCodes)
{
    for (const SequenceCase& c : kSequences) {
        std::string bytes = c.bytes;
        EXPECT_EQ(decode_all(bytes), c.codes) << c.family << " " << testing::PrintToString(bytes);
    }
}

TEST(KeyDecoder, NulIsCtrlAt) { EXPECT_EQ(decode_all(std::string("\0", 1)), (Codes{0, 3})); }

// Terminals and links cut sequences anywhere; the pieces arrive within the timeout.
TEST(KeyDecoder, SequencesSplitAcrossReadsStillDecode)
{
    for (const SequenceCase& c : kSequences) {
        std::string bytes = c.bytes;
        for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
            KeyDecoder d;
            Keystrokes keys;
            d.feed(bytes.data(), cut, 1000, keys);
            d.expire(1000 + kEscTimeoutMs - 1, keys);
            d.feed(bytes.data() + cut, bytes.size() - cut, 1000 + kEscTimeoutMs - 1, keys);
            d.expire(1000 + 3 * kEscTimeoutMs, keys);
            EXPECT_EQ(read_codes(keys), c.codes)
                << c.family << " " << testing::PrintToString(bytes) << " cut at " << cut;
        }
    }
}

TEST(KeyDecoder, KeysInOneReadComeOutInOrder)
{
    EXPECT_EQ(decode_all("a\x1b[Bb\x1bOP\r\xc3\xa9"), (Codes{'a', 0, 80, 'b', 0, 59, 13, 0x82}));
}

TEST(KeyDecoder, LoneEscIsDeliveredAtTheTimeoutNotBefore)
{
    static_assert(kEscTimeoutMs <= 50);
    KeyDecoder d;
    Keystrokes keys;
    d.feed("\x1b", 1, 5000, keys);
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(d.deadline(), 5000 + kEscTimeoutMs);
    d.expire(5000 + kEscTimeoutMs - 1, keys);
    EXPECT_TRUE(keys.empty());
    d.expire(5000 + kEscTimeoutMs, keys);
    EXPECT_EQ(read_codes(keys), Codes{27});
    EXPECT_EQ(d.deadline(), -1);
}

TEST(KeyDecoder, EscThenAKeyAfterTheTimeoutAreTwoKeys)
{
    KeyDecoder d;
    Keystrokes keys;
    d.feed("\x1b", 1, 0, keys);
    d.expire(kEscTimeoutMs, keys);
    d.feed("a", 1, kEscTimeoutMs + 10, keys);
    EXPECT_EQ(read_codes(keys), (Codes{27, 'a'}));
}

struct TimeoutCase {
    const char* bytes;
    Codes codes;
};

// What is left when the timeout ends a sequence: Alt with the one byte after Esc where that
// byte could begin a sequence, otherwise nothing.  Never the Esc key.
TEST(KeyDecoder, UnfinishedSequencesAtTheTimeout)
{
    static const TimeoutCase kCases[] = {
        // bytes              codes
        {"\x1b[", {0, 26}}, {"\x1bO", {0, 24}}, {"\x1b\x1b", {0, 1}}, {"\x1b[1;5", {}}, {"\x1b[[", {}},
        {"\x1bO5", {}},     {"\x1b\x1b[", {}},  {"\x1b[M!!", {}},     {"\xe2\x96", {}},
    };
    for (const TimeoutCase& c : kCases)
        EXPECT_EQ(decode_all(c.bytes), c.codes) << testing::PrintToString(std::string(c.bytes));
}

// Sequences no key table knows (function keys beyond F12, focus and mouse reports, answers
// to queries) are swallowed whole: nothing of them reaches the reader, least of all an Esc.
TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole)
{
    // clang-format off
    static const char* const kUnknown[] = {
        "\x1b[99~",        "\x1b[25~",      "\x1b[1;5X",     "\x1b[<0;10;5M", "\x1b[<0;10;5m",
        "\x1b[M !!",       "\x1b[M\xff\xfe\xfd", "\x1b[32;10;5M", "\x1b[I",       "\x1b[O",
        "\x1b[?1;2c",      "\x1b[?2026;2$y", "\x1b[200~",     "\x1bOE",        "\x1b[E",
        "\x1b[12;40R",     "\x1b[>1;4000;0c", "\x1b[27;5;13~",
    };
    // clang-format on
    for (const char* u : kUnknown) {
        std::string bytes = std::string("x") + u + "y";
        EXPECT_EQ(decode_all(bytes), (Codes{'x', 'y'})) << testing::PrintToString(std::string(u));
    }
}

TEST(KeyDecoder, ASequenceCutShortByAnotherEndsThere)
{
    EXPECT_EQ(decode_all("\x1b[1;\x1b[A"), (Codes{0, 72}));
    EXPECT_EQ(decode_all("\x1b[[\x1b[B"), (Codes{0, 80}));
}

TEST(KeyDecoder, AnOverlongSequenceIsDroppedUpToItsEnd)
{
    std::string bytes = "\x1b[" + std::string(500, '1');
    KeyDecoder d;
    Keystrokes keys;
    for (char c : bytes) d.feed(&c, 1, 0, keys);
    d.feed("~z", 2, 0, keys);
    EXPECT_EQ(read_codes(keys), Codes{'z'});
}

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

// The Esc key followed at once by an answer (the display asks after every frame) is still
// the Esc key; an overlong string is dropped to its end and nothing of it becomes a key.
TEST(KeyDecoder, AnEscBeforeAnAnswerAndOverlongStrings)
{
    EXPECT_EQ(decode_all("\x1b\x1b[0n"), (Codes{27}));
    EXPECT_EQ(decode_all("\x1b\x1b[?2026;2$y"), (Codes{27}));
    EXPECT_EQ(decode_all("\x1b\x1b]4;1;rgb:0/0/0\x1b\\x"), (Codes{'x'}));
    EXPECT_EQ(decode_all("\x1b]" + std::string(2000, 'z') +
                         "\x07"
                         "q"),
              (Codes{'q'}));
    EXPECT_EQ(decode_all("\x1bP" + std::string(2000, 'z') + "\x1b\\q"), (Codes{'q'}));
    // A lone ESC ] or ESC P is Alt with the key, at the key timeout.
    EXPECT_EQ(decode_all("\x1b]"), (Codes{0, 27}));
    EXPECT_EQ(decode_all("\x1bP"), (Codes{0, 25}));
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

// Random byte streams, cut into random reads at random times: the decoder never crashes,
// always finishes, keeps nothing after a timeout, keeps every extended code whole, and gives
// the Esc key only from an Esc that was the last byte read.
TEST(KeyDecoder, RandomInputNeverYieldsAStrayEsc)
{
    static const char kInteresting[] =
        "\x1b\x1b\x1b[[O0123456789;:~$^@?<>ABCDHFPQRSMabcdz \r\x7f\xc3\xa9\xe2\x80";
    std::mt19937 rng(20260);
    for (int round = 0; round < 20000; ++round) {
        std::string stream;
        int len = static_cast<int>(rng() % 48);
        for (int i = 0; i < len; ++i) {
            if (rng() % 4 == 0)
                stream += static_cast<char>(rng() & 0xFF);
            else
                stream += kInteresting[rng() % (sizeof kInteresting - 1)];
        }
        KeyDecoder d;
        Keystrokes keys;
        std::int64_t now = 0;
        std::size_t at = 0;
        auto check_units = [&](std::size_t from, bool esc_allowed, const char* when) {
            for (std::size_t k = from; k < keys.size(); ++k) {
                ASSERT_NE(keys[k].code & 0xFF, 0) << "a key with no code " << when;
                if (is_extended(keys[k].code)) continue;
                if (keys[k].code == 27) {
                    ASSERT_TRUE(esc_allowed) << "Esc from " << testing::PrintToString(stream) << " " << when;
                }
            }
        };
        while (at < stream.size()) {
            std::size_t n = 1 + rng() % (stream.size() - at);
            std::size_t before = keys.size();
            d.feed(stream.data() + at, n, now, keys);
            at += n;
            // An Esc right before an answer of the terminal's is the Esc key.
            bool esc_before_answer = false;
            for (const char* a : {"\x1b\x1b["})
                esc_before_answer = esc_before_answer || stream.find(a) != std::string::npos;
            check_units(before, esc_before_answer, "on feed");
            now += static_cast<std::int64_t>(rng() % (2 * kEscTimeoutMs));
            before = keys.size();
            d.expire(now, keys);
            check_units(before, stream[at - 1] == '\x1b', "on expire");
        }
        std::size_t before = keys.size();
        d.expire(now + kStringTimeoutMs, keys);
        check_units(before, !stream.empty() && stream.back() == '\x1b', "at the end");
        ASSERT_EQ(d.deadline(), -1);
    }
}

}  // namespace
}  // namespace platform
