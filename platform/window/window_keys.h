// SPDX-License-Identifier: BSD-2-Clause
// The keys of an SDL window as the PC's keyboard gives them: each host key found in the one
// table of BIOS keys (bios_keys.h) and given with Shift, Ctrl and Alt as the BIOS gives it,
// and the two host keys that are not the PC's: Alt+Enter and PrintScreen.
#pragma once

#include <cstdint>

#include <SDL_keycode.h>

#include "platform/pc/bios_keys.h"

namespace platform {

enum class WindowKeyAction {
    kNone,        // a key the PC keyboard has no code for, or a modifier alone
    kBios,        // a key for the keyboard buffer
    kFullScreen,  // Alt+Enter: full screen and back
    kScreenshot,  // PrintScreen: the picture into a PNG file
};

struct WindowKey {
    WindowKeyAction action = WindowKeyAction::kNone;
    BiosCode code = 0;  // for kBios: the code the BIOS gives for it
};

// What a key press does: key is the SDL key code (the key's unshifted character in the
// host's layout, or a named key), mod the modifiers held (SDL_Keymod), Num Lock and Caps
// Lock among them.
WindowKey window_key(SDL_Keycode key, std::uint16_t mod);

}  // namespace platform
