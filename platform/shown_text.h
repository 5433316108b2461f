// Text from outside the program (a file name, an argument, a token of a script) as a message
// may show it: each byte that could act on a terminal written as \xHH, so a message stays one
// line and never steers the terminal it is read on.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

// C0 controls and DEL escaped; with ascii_only, every byte from 80h too (C1 controls on an
// 8-bit terminal), for text that should be ASCII anyway.  At most max bytes of s are shown,
// then "...".
inline std::string shown_text(std::string_view s, bool ascii_only = false, std::size_t max = std::string_view::npos)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (i == max) {
            out += "...";
            break;
        }
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7F || (ascii_only && c >= 0x80)) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace platform
