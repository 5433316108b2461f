// SPDX-License-Identifier: BSD-2-Clause
// Test support: keys stated as the codes the program reads for them, as key_read delivers
// them (an ordinary key its code, an extended key 0 and then its scan code), so that the
// tests' expectations read as the BIOS documents the keys.
#pragma once

#include <vector>

#include "platform/pc/display.h"

namespace testing_support {

// The codes key_read delivers for one key.
inline std::vector<int> read_codes(platform::BiosCode code)
{
    if (platform::is_extended(code)) return {0, code & 0xFF};
    return {code};
}

// The codes key_read delivers for keys in turn.
inline std::vector<int> read_codes(const platform::Keystrokes& keys)
{
    std::vector<int> codes;
    for (const platform::Keystroke& k : keys)
        for (int c : read_codes(k.code)) codes.push_back(c);
    return codes;
}

}  // namespace testing_support
