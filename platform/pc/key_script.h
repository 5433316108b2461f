// SPDX-License-Identifier: BSD-2-Clause
// Key scripts for headless runs: whitespace-separated key names, characters, codes and
// waits, each key pressed at the script's own clock.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/machine.h"

namespace platform {

struct KeyScriptResult {
    std::vector<ScriptKey> keys;
    std::string error;  // empty when the script parsed; else says which token on which line
};

// The largest key script read: far more than any session needs, and a file that keeps on
// growing (a device, a log) is refused instead of filling memory.
constexpr std::size_t kMaxKeyScriptBytes = 4 * 1024 * 1024;

// A bad token is shown in its error by at most this many bytes, escaped.
constexpr std::size_t kShownTokenBytes = 24;

// Tokens: a key name (Esc, Enter, Space, Tab, Backspace, Up, Down, Left, Right, Home, End,
// PgUp, PgDn, Ins, Del, F1-F12; any case), one printable ASCII character, `code:N` (an
// ordinary key with code N, 0-255) or `wait:MS` (up to six decimals: a session taken in
// real time replays to the nanosecond).  `#` starts a comment to the end of its line.
KeyScriptResult parse_key_script(std::string_view text);

// Reads and parses the key script in a file, which must be a regular file of at most
// kMaxKeyScriptBytes; the error names the file.
KeyScriptResult load_key_script(const std::string& path);

}  // namespace platform
