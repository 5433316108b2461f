// SPDX-License-Identifier: BSD-2-Clause
// SDL key codes to the PC keyboard.  A character key is found by the character it types
// unshifted, so the host's layout decides which key is which letter; named keys and the
// keypad by the tables below.  The codes themselves come from the BIOS key table.
#include "platform/window/window_keys.h"

#include "platform/pc/bios_keys.h"

namespace platform {
namespace {

// Named keys and the BIOS keys they are.
struct NamedKey {
    SDL_Keycode key;
    const char* name;
};
static const NamedKey kNamedKeys[] = {
    // SDL key          BIOS key
    {SDLK_ESCAPE, "Esc"},  {SDLK_RETURN, "Enter"},  {SDLK_KP_ENTER, "Enter"}, {SDLK_BACKSPACE, "Backspace"},
    {SDLK_TAB, "Tab"},     {SDLK_SPACE, "Space"},   {SDLK_F1, "F1"},          {SDLK_F2, "F2"},
    {SDLK_F3, "F3"},       {SDLK_F4, "F4"},         {SDLK_F5, "F5"},          {SDLK_F6, "F6"},
    {SDLK_F7, "F7"},       {SDLK_F8, "F8"},         {SDLK_F9, "F9"},          {SDLK_F10, "F10"},
    {SDLK_F11, "F11"},     {SDLK_F12, "F12"},       {SDLK_HOME, "Home"},      {SDLK_UP, "Up"},
    {SDLK_PAGEUP, "PgUp"}, {SDLK_LEFT, "Left"},     {SDLK_RIGHT, "Right"},    {SDLK_END, "End"},
    {SDLK_DOWN, "Down"},   {SDLK_PAGEDOWN, "PgDn"}, {SDLK_INSERT, "Ins"},     {SDLK_DELETE, "Del"},
};
static_assert(sizeof kNamedKeys / sizeof kNamedKeys[0] == 28);

// The keypad: with Num Lock off (or Shift held with it on) the cursor block's keys, else
// the character; the operators type their character either way.
struct KeypadKey {
    SDL_Keycode key;
    const char* cursor;  // null: none
    char character;
};
static const KeypadKey kKeypad[] = {
    // SDL key          cursor key  character
    {SDLK_KP_7, "Home", '7'},         {SDLK_KP_8, "Up", '8'},        {SDLK_KP_9, "PgUp", '9'},
    {SDLK_KP_4, "Left", '4'},         {SDLK_KP_5, nullptr, '5'},     {SDLK_KP_6, "Right", '6'},
    {SDLK_KP_1, "End", '1'},          {SDLK_KP_2, "Down", '2'},      {SDLK_KP_3, "PgDn", '3'},
    {SDLK_KP_0, "Ins", '0'},          {SDLK_KP_PERIOD, "Del", '.'},  {SDLK_KP_DIVIDE, nullptr, '/'},
    {SDLK_KP_MULTIPLY, nullptr, '*'}, {SDLK_KP_MINUS, nullptr, '-'}, {SDLK_KP_PLUS, nullptr, '+'},
};
static_assert(sizeof kKeypad / sizeof kKeypad[0] == 15);

constexpr bool is_operator(char c) { return c == '/' || c == '*' || c == '-' || c == '+'; }

WindowKey bios(BiosCode code) { return {code != 0 ? WindowKeyAction::kBios : WindowKeyAction::kNone, code}; }

}  // namespace

WindowKey window_key(SDL_Keycode key, std::uint16_t mod)
{
    const bool shift = mod & KMOD_SHIFT, ctrl = mod & KMOD_CTRL, alt = mod & KMOD_ALT;
    if (key == SDLK_PRINTSCREEN) return {WindowKeyAction::kScreenshot};
    if (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER)) return {WindowKeyAction::kFullScreen};

    for (const NamedKey& n : kNamedKeys)
        if (n.key == key) return bios(bios_code(*bios_key_named(n.name), shift, ctrl, alt));

    for (const KeypadKey& k : kKeypad) {
        if (k.key != key) continue;
        bool numeric = is_operator(k.character) || (((mod & KMOD_NUM) != 0) != shift);
        if (!numeric && k.cursor) return bios(bios_code(*bios_key_named(k.cursor), shift, ctrl, alt));
        // Ctrl and Alt with the keypad's characters are the BIOS's Alt-number entry and
        // codes of the keypad's own, neither of which the reader knows.
        if (!numeric || ctrl || alt) return {};
        return bios(static_cast<BiosCode>(k.character));
    }

    if (key > ' ' && key < 0x7F) {
        const BiosKey* k = bios_key_by_code(static_cast<BiosCode>(key));
        if (!k) return {};
        bool letter = key >= 'a' && key <= 'z';
        return bios(bios_code(*k, letter && (mod & KMOD_CAPS) ? !shift : shift, ctrl, alt));
    }
    return {};
}

}  // namespace platform
