// SPDX-License-Identifier: BSD-2-Clause
// Parses key scripts into timed BIOS key codes.
#include "platform/pc/key_script.h"

#include <cctype>
#include <charconv>
#include <limits>

#include "platform/pc/bios_keys.h"
#include "platform/pc/host_file.h"
#include "platform/pc/shown_text.h"

namespace platform {
namespace {

bool parse_number(std::string_view s, long long max, long long& out)
{
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && out >= 0 && out <= max;
}

// Milliseconds with up to six decimals, to the nanosecond: "250", "1234.5", "0.000001".
bool parse_wait(std::string_view s, Nanos& out)
{
    std::size_t dot = s.find('.');
    long long ms = 0, fraction = 0;
    if (!parse_number(s.substr(0, dot), 86400000, ms)) return false;
    if (dot != std::string_view::npos) {
        std::string_view digits = s.substr(dot + 1);
        if (digits.size() > 6 || !parse_number(digits, 999999, fraction)) return false;
        for (std::size_t i = digits.size(); i < 6; ++i) fraction *= 10;
    }
    out = static_cast<Nanos>(ms) * 1000000 + fraction;
    return true;
}

std::string lower(std::string_view s)
{
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

}  // namespace

KeyScriptResult parse_key_script(std::string_view text)
{
    KeyScriptResult result;
    Nanos clock = 0;
    int line = 1;
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (c == '#') {
            while (i < text.size() && text[i] != '\n') ++i;
            continue;
        }
        std::size_t start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        std::string_view token = text.substr(start, i - start);
        std::string name = lower(token);
        auto fail = [&](const std::string& why) {
            result.keys.clear();
            result.error = "line " + std::to_string(line) + ": " + why + " '" +
                           shown_text(token, true, kShownTokenBytes) + "'";
        };

        ScriptKey key;
        key.time = clock;
        long long n = 0;
        if (name.rfind("wait:", 0) == 0) {
            Nanos wait = 0;
            if (!parse_wait(name.substr(5), wait)) {
                fail("bad wait");
                return result;
            }
            // The clock holds some 292 years; a script of a hundred thousand day-long waits
            // would run it over.
            if (wait > std::numeric_limits<Nanos>::max() - clock) {
                fail("waits add up to too long at");
                return result;
            }
            clock += wait;
            continue;
        }
        if (name.rfind("code:", 0) == 0) {
            if (!parse_number(name.substr(5), 255, n)) {
                fail("bad key code");
                return result;
            }
            key.code = static_cast<BiosCode>(n);
        } else if (token.size() == 1 && token[0] > 0x20 && token[0] < 0x7F) {
            key.code = static_cast<BiosCode>(token[0]);
        } else {
            // A named key gives what the BIOS gives for it alone.  Names are whole words:
            // a single character was taken above as itself.
            const BiosKey* found = bios_key_named(name);
            if (!found) {
                fail("unknown key");
                return result;
            }
            key.code = found->plain;
        }
        result.keys.push_back(key);
    }
    return result;
}

KeyScriptResult load_key_script(const std::string& path)
{
    KeyScriptResult result;
    std::string name = "the key script " + path;
    std::string text, why;
    switch (read_regular_file(path, kMaxKeyScriptBytes, text, why)) {
    case HostFile::kOk: break;
    case HostFile::kFailed: result.error = "cannot read " + name + ": " + why; return result;
    case HostFile::kDirectory: result.error = name + " is a directory, not a file of keys"; return result;
    case HostFile::kNotRegular:
    case HostFile::kSymlink: result.error = name + " " + why; return result;
    case HostFile::kTooLarge:
        result.error = name + " is larger than " + std::to_string(kMaxKeyScriptBytes >> 20) + " MB";
        return result;
    }
    result = parse_key_script(text);
    if (!result.error.empty()) result.error = path + ": " + result.error;
    return result;
}

}  // namespace platform
