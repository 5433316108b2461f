// SPDX-License-Identifier: BSD-2-Clause
// Keys pressed in a web page, as the PC's BIOS gives them: the page names a key the way the
// browser's KeyboardEvent does (its key, such as "ArrowUp", and its code, such as "KeyA"),
// and this finds the key of the BIOS key table and its codes.  Apart from the browser, so
// the tests read it natively.
#pragma once

#include <string_view>

#include "platform/pc/bios_keys.h"

namespace platform {

struct WebKey {
    BiosCode code = 0;  // the code the BIOS gives for it; 0: the PC gives nothing for it
    bool keep = false;  // the page keeps it from the browser (no scrolling, no help page)
};

// The key of a keydown event.  key is KeyboardEvent.key, code KeyboardEvent.code; the named
// keys are found by key (so the keypad's arrows count as arrows), the others by code, which
// is where the key sits (the PC's BIOS had the US layout).  With Meta held a key belongs to
// the browser and the host and gives nothing.
WebKey web_key(std::string_view key, std::string_view code, bool shift, bool ctrl, bool alt, bool meta);

}  // namespace platform
