// SPDX-License-Identifier: BSD-2-Clause
// UTF-8, written and read in one place: the encoder that puts the code page's glyphs and the
// renderer's text on a host, and the decoder that reads what a terminal sends, the text of a
// source file and the text a message quotes.  The decoder takes only well-formed UTF-8: no
// overlong form, no surrogate, nothing past U+10FFFF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Writes the UTF-8 form of code point c (at most U+10FFFF) to out, which has room for 4
// bytes; returns its length.
inline int utf8_encode(char32_t c, char* out)
{
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

inline void append_utf8(char32_t c, std::string& out)
{
    char bytes[4];
    out.append(bytes, static_cast<std::size_t>(utf8_encode(c, bytes)));
}

// The character at the start of some bytes, as far as they go.
struct Utf8Char {
    enum Status {
        kOk,          // a character: code, in length bytes
        kIncomplete,  // all length bytes so far are the start of a character; more are needed
        kInvalid,     // the first length bytes are no character (a stray byte, a sequence cut
                      // off by one that cannot continue it, an overlong form, a surrogate)
    };
    Status status;
    char32_t code;
    std::size_t length;
};

inline Utf8Char utf8_decode(std::string_view s)
{
    if (s.empty()) return {Utf8Char::kIncomplete, 0, 0};
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned lead = byte(0);
    if (lead < 0x80) return {Utf8Char::kOk, lead, 1};
    std::size_t n = lead >= 0xC2 && lead <= 0xDF   ? 2
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                   : 0;
    if (n == 0) return {Utf8Char::kInvalid, 0, 1};
    char32_t code = lead & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if (k >= s.size()) return {Utf8Char::kIncomplete, 0, k};
        if ((byte(k) & 0xC0) != 0x80) return {Utf8Char::kInvalid, 0, k};
        code = (code << 6) | (byte(k) & 0x3F);
    }
    static constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[n] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return {Utf8Char::kInvalid, 0, n};
    return {Utf8Char::kOk, code, n};
}

}  // namespace platform
