// SPDX-License-Identifier: BSD-2-Clause
// The one UTF-8 decoder: what it takes as a character, what it leaves waiting for more, and
// how many bytes of what is no character it says to drop; the terminal's keys, the source
// files and the messages all read text through it.  And the encoder it reads back.
#include <gtest/gtest.h>

#include <string>

#include "platform/pc/utf8.h"

namespace platform {
namespace {

TEST(Utf8, DecodesCharactersAndSaysWhatIsNone)
{
    // clang-format off
    static const struct {
        const char* name;
        std::string bytes;
        Utf8Char::Status status;
        char32_t code;
        std::size_t length;
    } kCases[] = {
        {"ASCII",                     "a!",                   Utf8Char::kOk,         'a',     1},
        {"two bytes",                 "\xC3\xA9x",            Utf8Char::kOk,         0xE9,    2},
        {"three bytes",               "\xE2\x96\x80",         Utf8Char::kOk,         0x2580,  3},
        {"four bytes",                "\xF0\x9F\x98\x80",     Utf8Char::kOk,         0x1F600, 4},
        {"nothing yet",               "",                     Utf8Char::kIncomplete, 0,       0},
        {"cut short",                 "\xE2\x96",             Utf8Char::kIncomplete, 0,       2},
        {"a continuation alone",      "\x80",                 Utf8Char::kInvalid,    0,       1},
        {"C0 and C1 never lead",      "\xC1\xBF",             Utf8Char::kInvalid,    0,       1},
        {"F5 and up never lead",      "\xF5\x80\x80\x80",     Utf8Char::kInvalid,    0,       1},
        {"cut off by a new one",      "\xE2\x41",             Utf8Char::kInvalid,    0,       1},
        {"cut off later",             "\xF0\x9F\x41",         Utf8Char::kInvalid,    0,       2},
        {"overlong",                  "\xE0\x80\xAF",         Utf8Char::kInvalid,    0,       3},
        {"surrogate",                 "\xED\xA0\x80",         Utf8Char::kInvalid,    0,       3},
        {"past U+10FFFF",             "\xF4\x90\x80\x80",     Utf8Char::kInvalid,    0,       4},
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Utf8Char got = utf8_decode(c.bytes);
        EXPECT_EQ(got.status, c.status);
        EXPECT_EQ(got.length, c.length);
        if (c.status == Utf8Char::kOk) {
            EXPECT_EQ(got.code, c.code);
        }
    }
}

TEST(Utf8, WhatIsEncodedDecodesToItself)
{
    for (char32_t c :
         {U'\0', U'~', U'\x7F', U'\x80', U'\x7FF', U'\x800', U'\xFFFF', U'\x10000', U'\x10FFFF'}) {
        std::string bytes;
        append_utf8(c, bytes);
        Utf8Char back = utf8_decode(bytes);
        EXPECT_EQ(back.status, Utf8Char::kOk) << static_cast<unsigned>(c);
        EXPECT_EQ(back.code, c);
        EXPECT_EQ(back.length, bytes.size());
    }
}

}  // namespace
}  // namespace platform
