// SPDX-License-Identifier: BSD-2-Clause
// The browser's keys: DOM names to BIOS codes through the one key table, and which keys the
// page keeps from the browser.
#include <gtest/gtest.h>

#include <vector>

#include "platform/web/web_keys.h"
#include "tests/support/read_codes.h"

namespace {

using platform::web_key;

struct Case {
    const char* key;
    const char* code;
    int modifiers;  // 1 Shift, 2 Ctrl, 4 Alt, 8 Meta
    std::vector<int> bytes;
    bool keep;
};

TEST(WebKeys, DomNamesGiveTheBiosCodes)
{
    // clang-format off
    const Case cases[] = {
        // key           code            mods  bytes       keep
        {"ArrowUp",      "ArrowUp",      0,    {0, 72},    true},
        {"ArrowUp",      "Numpad8",      0,    {0, 72},    true},   // the keypad's arrow, Num Lock off
        {"ArrowLeft",    "ArrowLeft",    0,    {0, 75},    true},
        {"PageDown",     "PageDown",     0,    {0, 81},    true},   // also what an on-screen key sends
        {"Home",         "Home",         0,    {0, 71},    true},
        {"Enter",        "NumpadEnter",  0,    {13},       true},
        {"Escape",       "Escape",       0,    {27},       true},
        {"F1",           "F1",           0,    {0, 59},    true},
        {"F1",           "F1",           1,    {0, 84},    true},   // Shift+F1: the BIOS's own code
        {" ",            "Space",        1,    {' '},      true},   // Shift+Space would scroll the page
        {"a",            "KeyA",         0,    {'a'},      false},
        {"A",            "KeyA",         1,    {'A'},      false},
        {"q",            "KeyA",         0,    {'a'},      false},  // where the key sits, as on a US PC
        {"!",            "Digit1",       1,    {'!'},      false},
        {"F5",           "F5",           0,    {0, 63},    false},  // reloading stays the browser's
        {"Home",         "Home",         2,    {0, 119},   false},  // Ctrl and Alt: browser shortcuts
        {"ArrowLeft",    "ArrowLeft",    4,    {0, 155},   false},
        {"r",            "KeyR",         8,    {},         false},  // Meta belongs to the host
        {"Shift",        "ShiftLeft",    1,    {},         false},
        {"Unidentified", "",             0,    {},         false},
    };
    // clang-format on
    for (const Case& c : cases) {
        platform::WebKey k =
            web_key(c.key, c.code, c.modifiers & 1, c.modifiers & 2, c.modifiers & 4, c.modifiers & 8);
        std::vector<int> got = k.code == 0 ? std::vector<int>{} : testing_support::read_codes(k.code);
        EXPECT_EQ(got, c.bytes) << c.key << " " << c.code << " " << c.modifiers;
        EXPECT_EQ(k.keep, c.keep) << c.key << " " << c.code << " " << c.modifiers;
    }
}

}  // namespace
