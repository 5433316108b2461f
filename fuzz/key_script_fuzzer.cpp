// SPDX-License-Identifier: BSD-2-Clause
// The key-script parser: a script gives keys or an error, never both, and the error reads
// safely on a terminal; every key is a code the BIOS gives (an ordinary code 0-255, or an
// extended key with its scan code), pressed no earlier than the key before it.
#include <cstdint>
#include <string_view>

#include "fuzz/check.h"
#include "platform/pc/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::KeyScriptResult r = platform::parse_key_script(text);
    if (!r.error.empty()) {
        FUZZ_CHECK(r.keys.empty());
        check_printable(r.error);
        return 0;
    }
    FUZZ_CHECK(r.keys.size() <= size);
    platform::Nanos last = 0;
    for (const platform::ScriptKey& k : r.keys) {
        FUZZ_CHECK(k.code <= 0xFF ||
                   (platform::is_extended(k.code) && (k.code & 0xFF) != 0 && k.code <= 0x1FF));
        FUZZ_CHECK(k.time >= last);
        last = k.time;
    }
    return 0;
}
