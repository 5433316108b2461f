// SPDX-License-Identifier: BSD-2-Clause
// The terminal key decoder, fed as the terminal display feeds it: in chunks, with pauses that
// sometimes let the Esc timeout pass between them.  The first byte sets the chunk size (low
// four bits: 1-16 bytes) and the pause after each chunk (high four bits: 0-75 ms); the rest
// is what the terminal sends.
//
// Checked after every call: every key is a code the BIOS gives (an ordinary code 1-255, or
// an extended key with a scan code, never 0), no more keys come out than bytes went in, and
// once the timeout has passed nothing is left pending, so no byte can wait for ever.
#include <algorithm>
#include <cstdint>

#include "fuzz/check.h"
#include "platform/terminal/term_keys.h"

namespace {

// Takes the keys out as the machine would, counting them.
void take_keys(platform::Keystrokes& keys, std::size_t& taken)
{
    for (const platform::Keystroke& k : keys) {
        FUZZ_CHECK((k.code & 0xFF) != 0 && k.code <= 0x1FF);
        FUZZ_CHECK(!k.repeat);
        ++taken;
    }
    keys.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::size_t chunk = (data[0] & 15) + 1;
    const std::int64_t pause_ms = (data[0] >> 4) * 5;
    const char* sent = reinterpret_cast<const char*>(data + 1);
    const std::size_t length = size - 1;

    platform::KeyDecoder decoder;
    platform::Keystrokes keys;
    std::size_t fed = 0, taken = 0;
    std::int64_t now = 0;
    auto settle_if_due = [&] {
        std::int64_t due = decoder.deadline();
        if (due < 0 || now < due) return;
        decoder.expire(now, keys);
        FUZZ_CHECK(decoder.deadline() == -1);
        take_keys(keys, taken);
        FUZZ_CHECK(taken <= fed);
    };
    for (std::size_t at = 0; at < length; at += chunk) {
        std::size_t n = std::min(chunk, length - at);
        decoder.feed(sent + at, n, now, keys);
        fed += n;
        take_keys(keys, taken);
        FUZZ_CHECK(taken <= fed);
        now += pause_ms;
        settle_if_due();
    }
    // The terminal falls silent: whatever is pending is settled when its time comes.
    if (decoder.deadline() >= 0) now = decoder.deadline();
    settle_if_due();
    (void)decoder.replies();
    return 0;
}
