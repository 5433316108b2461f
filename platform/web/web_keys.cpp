// SPDX-License-Identifier: BSD-2-Clause
// The browser's names of keys against the rows of the BIOS key table.  Only the names live
// here; what each key gives is the table's (bios_keys.h).
#include "platform/web/web_keys.h"

#include "platform/pc/bios_keys.h"

namespace platform {
namespace {

struct DomKey {
    const char* dom;   // a KeyboardEvent.key of a named key, or a KeyboardEvent.code
    const char* bios;  // the row of kBiosKeys
    bool keep;         // the reader reads it, or the browser would act on it: the page keeps it
};

// clang-format off
static const DomKey kDomKeys[] = {
    // dom              bios         keep
    {"Escape",          "Esc",       true},
    {"Enter",           "Enter",     true},
    {"NumpadEnter",     "Enter",     true},
    {"ArrowUp",         "Up",        true},
    {"ArrowDown",       "Down",      true},
    {"ArrowLeft",       "Left",      true},
    {"ArrowRight",      "Right",     true},
    {"PageUp",          "PgUp",      true},
    {"PageDown",        "PgDn",      true},
    {"Home",            "Home",      true},
    {"End",             "End",       true},
    {"F1",              "F1",        true},
    {"Space",           "Space",     true},
    {"Backspace",       "Backspace", false},
    {"Tab",             "Tab",       false},
    {"Insert",          "Ins",       false},
    {"Delete",          "Del",       false},
    {"F2",              "F2",        false},
    {"F3",              "F3",        false},
    {"F4",              "F4",        false},
    {"F5",              "F5",        false},
    {"F6",              "F6",        false},
    {"F7",              "F7",        false},
    {"F8",              "F8",        false},
    {"F9",              "F9",        false},
    {"F10",             "F10",       false},
    {"F11",             "F11",       false},
    {"F12",             "F12",       false},
    {"Minus",           "-",         false},
    {"Equal",           "=",         false},
    {"BracketLeft",     "[",         false},
    {"BracketRight",    "]",         false},
    {"Semicolon",       ";",         false},
    {"Quote",           "'",         false},
    {"Backquote",       "`",         false},
    {"Backslash",       "\\",        false},
    {"Comma",           ",",         false},
    {"Period",          ".",         false},
    {"Slash",           "/",         false},
};
// clang-format on

const BiosKey* bios_key_of(std::string_view name)
{
    for (const DomKey& d : kDomKeys)
        if (name == d.dom) return bios_key_named(d.bios);
    // "KeyA".."KeyZ" and "Digit0".."Digit9": the row named by the character.
    char ch = 0;
    if (name.size() == 4 && name.substr(0, 3) == "Key" && name[3] >= 'A' && name[3] <= 'Z')
        ch = static_cast<char>(name[3] - 'A' + 'a');
    else if (name.size() == 6 && name.substr(0, 5) == "Digit" && name[5] >= '0' && name[5] <= '9')
        ch = name[5];
    return ch ? bios_key_named(std::string_view(&ch, 1)) : nullptr;
}

bool kept(std::string_view name)
{
    for (const DomKey& d : kDomKeys)
        if (name == d.dom) return d.keep;
    return false;
}

}  // namespace

WebKey web_key(std::string_view key, std::string_view code, bool shift, bool ctrl, bool alt, bool meta)
{
    WebKey k;
    if (meta) return k;
    // A named key by its key: the keypad's arrows with Num Lock off are arrows.  "Enter" and
    // the F keys are both keys and codes; a character key by its code.
    std::string_view name = key;
    const BiosKey* bios = key.size() > 1 ? bios_key_of(key) : nullptr;
    if (!bios) {
        name = code;
        bios = bios_key_of(code);
    }
    if (!bios) return k;
    k.code = bios_code(*bios, shift, ctrl, alt);
    // Ctrl and Alt with a key are the browser's shortcuts, which stay the browser's.
    k.keep = k.code != 0 && !ctrl && !alt && kept(name);
    return k;
}

}  // namespace platform
