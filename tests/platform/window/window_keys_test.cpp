// SPDX-License-Identifier: BSD-2-Clause
// The window's keys: SDL key codes with their modifiers to the bytes the BIOS gives, and the
// two host keys that are not the PC's.
#include <gtest/gtest.h>

#include <vector>

#include "platform/window/window_keys.h"
#include "tests/support/read_codes.h"

namespace {

using platform::WindowKeyAction;

constexpr std::uint16_t kNone = KMOD_NONE, kShift = KMOD_LSHIFT, kCtrl = KMOD_LCTRL, kAlt = KMOD_LALT,
                        kRightAlt = KMOD_RALT, kNum = KMOD_NUM, kCaps = KMOD_CAPS;

struct Case {
    const char* name;
    SDL_Keycode key;
    std::uint16_t mod;
    std::vector<int> bytes;  // what enters the keyboard queue; empty: nothing
};

TEST(WindowKeys, KeysGiveTheBiosBytes)
{
    // clang-format off
    const Case cases[] = {
        // name                                   key               mod                 bytes
        {"Enter",                                 SDLK_RETURN,      kNone,              {13}},
        {"Enter on the keypad",                   SDLK_KP_ENTER,    kNum,               {13}},
        {"Ctrl+Enter",                            SDLK_RETURN,      kCtrl,              {10}},
        {"Esc",                                   SDLK_ESCAPE,      kNone,              {27}},
        {"Esc with Num Lock and Caps Lock",       SDLK_ESCAPE,      kNum | kCaps,       {27}},
        {"Alt+Esc",                               SDLK_ESCAPE,      kAlt,               {0, 1}},
        {"F1",                                    SDLK_F1,          kNone,              {0, 59}},
        {"Shift+F1",                              SDLK_F1,          kShift,             {0, 84}},
        {"Ctrl+F1",                               SDLK_F1,          kCtrl,              {0, 94}},
        {"Alt+F1",                                SDLK_F1,          kAlt,               {0, 104}},
        {"Alt wins over Ctrl and Shift",          SDLK_F1,          kAlt | kCtrl | kShift, {0, 104}},
        {"F12",                                   SDLK_F12,         kNone,              {0, 134}},
        {"Up",                                    SDLK_UP,          kNone,              {0, 72}},
        {"Shift+Up",                              SDLK_UP,          kShift,             {0, 72}},
        {"Ctrl+Up",                               SDLK_UP,          kCtrl,              {0, 141}},
        {"Down",                                  SDLK_DOWN,        kNone,              {0, 80}},
        {"Left",                                  SDLK_LEFT,        kNone,              {0, 75}},
        {"Right, the right Alt held",             SDLK_RIGHT,       kRightAlt,          {0, 157}},
        {"Home",                                  SDLK_HOME,        kNone,              {0, 71}},
        {"End",                                   SDLK_END,         kNone,              {0, 79}},
        {"PgUp",                                  SDLK_PAGEUP,      kNone,              {0, 73}},
        {"PgDn",                                  SDLK_PAGEDOWN,    kNone,              {0, 81}},
        {"Ctrl+PgDn",                             SDLK_PAGEDOWN,    kCtrl,              {0, 118}},
        {"Space",                                 SDLK_SPACE,       kNone,              {' '}},
        {"a",                                     SDLK_a,           kNone,              {'a'}},
        {"Shift+a",                               SDLK_a,           kShift,             {'A'}},
        {"a with Caps Lock",                      SDLK_a,           kCaps,              {'A'}},
        {"Shift+a with Caps Lock",                SDLK_a,           kShift | kCaps,     {'a'}},
        {"Ctrl+c",                                SDLK_c,           kCtrl,              {3}},
        {"Alt+x",                                 SDLK_x,           kAlt,               {0, 45}},
        {"Shift+1",                               SDLK_1,           kShift,             {'!'}},
        {"1 with Caps Lock",                      SDLK_1,           kCaps,              {'1'}},
        {"Ctrl+1: nothing from the BIOS",         SDLK_1,           kCtrl,              {}},
        {"keypad 8, Num Lock off: Up",            SDLK_KP_8,        kNone,              {0, 72}},
        {"keypad 8, Num Lock on: 8",              SDLK_KP_8,        kNum,               {'8'}},
        {"keypad 8, Num Lock on, Shift: Up",      SDLK_KP_8,        kNum | kShift,      {0, 72}},
        {"keypad 3, Num Lock off: PgDn",          SDLK_KP_3,        kNone,              {0, 81}},
        {"keypad 5, Num Lock off: nothing",       SDLK_KP_5,        kNone,              {}},
        {"keypad 7, Num Lock on, Alt: nothing",   SDLK_KP_7,        kNum | kAlt,        {}},
        {"keypad +",                              SDLK_KP_PLUS,     kNone,              {'+'}},
        {"a modifier alone",                      SDLK_LSHIFT,      kShift,             {}},
        {"a key the PC has not",                  SDLK_VOLUMEUP,    kNone,              {}},
        {"a letter of another layout",            0xE9,             kNone,              {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::WindowKey k = platform::window_key(c.key, c.mod);
        EXPECT_EQ(k.action, c.bytes.empty() ? WindowKeyAction::kNone : WindowKeyAction::kBios);
        EXPECT_EQ(k.code == 0 ? std::vector<int>{} : testing_support::read_codes(k.code), c.bytes);
    }
}

TEST(WindowKeys, HostKeysAreNotThePcs)
{
    // clang-format off
    struct HostCase {
        const char* name;
        SDL_Keycode key;
        std::uint16_t mod;
        WindowKeyAction action;
    } cases[] = {
        {"Alt+Enter",              SDLK_RETURN,       kAlt,           WindowKeyAction::kFullScreen},
        {"Alt+Enter on the keypad", SDLK_KP_ENTER,    kAlt | kNum,    WindowKeyAction::kFullScreen},
        {"right Alt+Enter",        SDLK_RETURN,       kRightAlt,      WindowKeyAction::kFullScreen},
        {"PrintScreen",            SDLK_PRINTSCREEN,  kNone,          WindowKeyAction::kScreenshot},
        {"Shift+PrintScreen",      SDLK_PRINTSCREEN,  kShift,         WindowKeyAction::kScreenshot},
    };
    // clang-format on
    for (const HostCase& c : cases) {
        SCOPED_TRACE(c.name);
        platform::WindowKey k = platform::window_key(c.key, c.mod);
        EXPECT_EQ(k.action, c.action);
        EXPECT_EQ(k.code, 0);
    }
}

}  // namespace
