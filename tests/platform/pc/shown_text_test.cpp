// SPDX-License-Identifier: BSD-2-Clause
// Outside text in messages: every byte that could act on a terminal shown as \xHH, whatever
// else the text holds left as it is.
#include <gtest/gtest.h>

#include <string>

#include "platform/pc/shown_text.h"

namespace platform {
namespace {

TEST(ShownText, ControlsOfEitherKindAreEscapedAndTextIsKept)
{
    static const struct {
        std::string in;
        bool ascii_only;
        std::size_t max;
        const char* shown;
    } kCases[] = {
        // in                                  ascii  max  shown
        {"plain words", false, 99, "plain words"},
        {"a\x1b[2J\n\t\x7f", false, 99, "a\\x1B[2J\\x0A\\x09\\x7F"},
        {"a\xC2\x9B"
         "2J",
         false, 99, "a\\xC2\\x9B2J"},  // CSI in UTF-8
        {"\xC2\x80\xC2\x9F\xC2\xA0", false, 99, "\\xC2\\x80\\xC2\\x9F\xC2\xA0"},
        {"x\x9B"
         "2J",
         false, 99, "x\\x9B2J"},  // CSI on an 8-bit terminal
        {"\x80\x9F\xA0\xFF", false, 99, "\\x80\\x9F\xA0\xFF"},
        {"\xC5\x9B \xE2\x80\x9C \xF0\x9F\x98\x80", false, 99,
         "\xC5\x9B \xE2\x80\x9C \xF0\x9F\x98\x80"},                                // ś “ 😀
        {"\xE0\x80\x9B \xED\xA0\x80", false, 99, "\xE0\\x80\\x9B \xED\xA0\\x80"},  // overlong, surrogate
        {"\xE2\x80", false, 99, "\xE2\\x80"},                                      // cut short
        {"\xC2", false, 99, "\xC2"},
        {"caf\xC3\xA9\x9B", true, 99, "caf\\xC3\\xA9\\x9B"},
        {"abcdef", false, 3, "abc..."},
        {"\x1b\x1b\x1b", true, 2, "\\x1B\\x1B..."},
    };
    for (const auto& c : kCases) EXPECT_EQ(shown_text(c.in, c.ascii_only, c.max), c.shown) << c.shown;
}

}  // namespace
}  // namespace platform
