// SPDX-License-Identifier: BSD-2-Clause
// What the fuzz harnesses share: a check that stops the run the way libFuzzer counts as a
// failure (and the corpus replay as a crash), and the rule every message obeys.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#define FUZZ_CHECK(cond)                                                                                     \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);                    \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)

// A message is printed on a terminal: it may hold no C0 control byte, no DEL, and no C1
// control in UTF-8 (U+0080-U+009F), any of which could steer the terminal.
inline void check_printable(const std::string& message)
{
    for (std::size_t i = 0; i < message.size(); ++i) {
        auto c = static_cast<unsigned char>(message[i]);
        FUZZ_CHECK(c >= 0x20 && c != 0x7F);
        if (c == 0xC2 && i + 1 < message.size()) {
            auto next = static_cast<unsigned char>(message[i + 1]);
            FUZZ_CHECK(next < 0x80 || next > 0x9F);
        }
    }
}
