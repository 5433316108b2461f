// SPDX-License-Identifier: BSD-2-Clause
// Text from outside the program (a file name, an argument, a token of a script) as a message
// may show it: each byte that could act on a terminal written as \xHH, so a message stays one
// line and never steers the terminal it is read on.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/pc/utf8.h"

namespace platform {

// How many bytes of s from i make one well-formed UTF-8 character of two bytes or more;
// 0 where none starts at i.
inline std::size_t utf8_sequence_at(std::string_view s, std::size_t i)
{
    Utf8Char c = utf8_decode(s.substr(i));
    return c.status == Utf8Char::kOk && c.length >= 2 ? c.length : 0;
}

// C0 controls and DEL escaped, and C1 controls in both their forms: a UTF-8 pair C2 80 to
// C2 9F, which a UTF-8 terminal acts on, and a byte 80 to 9F outside a UTF-8 character, which
// an 8-bit one does.  With ascii_only every byte from 80h is escaped, for text that should be
// ASCII anyway.  At most max bytes of s are shown, then "...".
inline std::string shown_text(std::string_view s, bool ascii_only = false,
                              std::size_t max = std::string_view::npos)
{
    std::string out;
    auto escape = [&](unsigned char c) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        out += hex;
    };
    for (std::size_t i = 0; i < s.size();) {
        if (i >= max) {
            out += "...";
            break;
        }
        auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = ascii_only ? 0 : utf8_sequence_at(s, i);
        if (n == 2 && c == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0) {
            escape(c);
            escape(static_cast<unsigned char>(s[i + 1]));
        } else if (n > 0) {
            out.append(s.substr(i, n));
        } else if (c < 0x20 || c == 0x7F || (c >= 0x80 && (ascii_only || c < 0xA0))) {
            escape(c);
            n = 1;
        } else {
            out += static_cast<char>(c);
            n = 1;
        }
        i += n;
    }
    return out;
}

}  // namespace platform
