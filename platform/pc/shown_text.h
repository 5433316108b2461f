// SPDX-License-Identifier: BSD-2-Clause
// Text from outside the program (a file name, an argument, a token of a script) as a message
// may show it: each byte that could act on a terminal written as \xHH, so a message stays one
// line and never steers the terminal it is read on.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

// How many bytes of s from i make one well-formed UTF-8 character of two bytes or more;
// 0 where none starts at i.
inline std::size_t utf8_sequence_at(std::string_view s, std::size_t i)
{
    auto at = [&](std::size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
    unsigned lead = at(i);
    std::size_t n = lead >= 0xC2 && lead <= 0xDF   ? 2
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                   : 0;
    if (n == 0) return 0;
    // The second byte's range excludes overlong forms, surrogates and code points past 10FFFF.
    unsigned low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    unsigned high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (at(i + 1) < low || at(i + 1) > high) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if ((at(i + k) & 0xC0) != 0x80) return 0;
    return n;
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
