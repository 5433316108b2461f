// SPDX-License-Identifier: BSD-2-Clause
// The keys of the PC keyboard and the codes its BIOS gives for each (INT 16h), alone and
// with Shift, Ctrl or Alt.  The one table of keys: key scripts name keys by it, the
// terminal's key decoder and every display's key mapper turn host keys into its codes,
// and the reader's key codes (key_codes.h) are read from it.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// A code as the BIOS gives it.  An ordinary key is its character code (1-255); an extended
// key is kExtended | its extended code, which key_read delivers as 0 and then the code.
// 0: the BIOS gives nothing for that combination.
using BiosCode = std::uint16_t;
constexpr BiosCode kExtended = 0x100;
constexpr BiosCode ext(std::uint8_t code) { return static_cast<BiosCode>(kExtended | code); }
constexpr bool is_extended(BiosCode c) { return (c & kExtended) != 0; }

struct BiosKey {
    const char* name;   // as key scripts write it (any case); a character key is its unshifted character
    std::uint8_t scan;  // the key's scan code
    BiosCode plain, shift, ctrl, alt;
};

// The keys of the 101-key keyboard that give codes, the grey cursor block for the keypad's
// (the keypad with Num Lock on types the characters of the main keys).
// clang-format off
inline constexpr BiosKey kBiosKeys[] = {
    // name         scan   plain     shift     ctrl      alt
    {"Esc",         0x01,  27,       27,       27,       ext(1)},
    {"1",           0x02,  '1',      '!',      0,        ext(120)},
    {"2",           0x03,  '2',      '@',      ext(3),   ext(121)},
    {"3",           0x04,  '3',      '#',      0,        ext(122)},
    {"4",           0x05,  '4',      '$',      0,        ext(123)},
    {"5",           0x06,  '5',      '%',      0,        ext(124)},
    {"6",           0x07,  '6',      '^',      0x1E,     ext(125)},
    {"7",           0x08,  '7',      '&',      0,        ext(126)},
    {"8",           0x09,  '8',      '*',      0,        ext(127)},
    {"9",           0x0A,  '9',      '(',      0,        ext(128)},
    {"0",           0x0B,  '0',      ')',      0,        ext(129)},
    {"-",           0x0C,  '-',      '_',      0x1F,     ext(130)},
    {"=",           0x0D,  '=',      '+',      0,        ext(131)},
    {"Backspace",   0x0E,  8,        8,        127,      ext(14)},
    {"Tab",         0x0F,  9,        ext(15),  ext(148), ext(165)},
    {"q",           0x10,  'q',      'Q',      0x11,     ext(16)},
    {"w",           0x11,  'w',      'W',      0x17,     ext(17)},
    {"e",           0x12,  'e',      'E',      0x05,     ext(18)},
    {"r",           0x13,  'r',      'R',      0x12,     ext(19)},
    {"t",           0x14,  't',      'T',      0x14,     ext(20)},
    {"y",           0x15,  'y',      'Y',      0x19,     ext(21)},
    {"u",           0x16,  'u',      'U',      0x15,     ext(22)},
    {"i",           0x17,  'i',      'I',      0x09,     ext(23)},
    {"o",           0x18,  'o',      'O',      0x0F,     ext(24)},
    {"p",           0x19,  'p',      'P',      0x10,     ext(25)},
    {"[",           0x1A,  '[',      '{',      0x1B,     ext(26)},
    {"]",           0x1B,  ']',      '}',      0x1D,     ext(27)},
    {"Enter",       0x1C,  13,       13,       10,       ext(28)},
    {"a",           0x1E,  'a',      'A',      0x01,     ext(30)},
    {"s",           0x1F,  's',      'S',      0x13,     ext(31)},
    {"d",           0x20,  'd',      'D',      0x04,     ext(32)},
    {"f",           0x21,  'f',      'F',      0x06,     ext(33)},
    {"g",           0x22,  'g',      'G',      0x07,     ext(34)},
    {"h",           0x23,  'h',      'H',      0x08,     ext(35)},
    {"j",           0x24,  'j',      'J',      0x0A,     ext(36)},
    {"k",           0x25,  'k',      'K',      0x0B,     ext(37)},
    {"l",           0x26,  'l',      'L',      0x0C,     ext(38)},
    {";",           0x27,  ';',      ':',      0,        ext(39)},
    {"'",           0x28,  '\'',     '"',      0,        ext(40)},
    {"`",           0x29,  '`',      '~',      0,        ext(41)},
    {"\\",          0x2B,  '\\',     '|',      0x1C,     ext(43)},
    {"z",           0x2C,  'z',      'Z',      0x1A,     ext(44)},
    {"x",           0x2D,  'x',      'X',      0x18,     ext(45)},
    {"c",           0x2E,  'c',      'C',      0x03,     ext(46)},
    {"v",           0x2F,  'v',      'V',      0x16,     ext(47)},
    {"b",           0x30,  'b',      'B',      0x02,     ext(48)},
    {"n",           0x31,  'n',      'N',      0x0E,     ext(49)},
    {"m",           0x32,  'm',      'M',      0x0D,     ext(50)},
    {",",           0x33,  ',',      '<',      0,        ext(51)},
    {".",           0x34,  '.',      '>',      0,        ext(52)},
    {"/",           0x35,  '/',      '?',      0,        ext(53)},
    {"Space",       0x39,  ' ',      ' ',      ' ',      ' '},
    {"F1",          0x3B,  ext(59),  ext(84),  ext(94),  ext(104)},
    {"F2",          0x3C,  ext(60),  ext(85),  ext(95),  ext(105)},
    {"F3",          0x3D,  ext(61),  ext(86),  ext(96),  ext(106)},
    {"F4",          0x3E,  ext(62),  ext(87),  ext(97),  ext(107)},
    {"F5",          0x3F,  ext(63),  ext(88),  ext(98),  ext(108)},
    {"F6",          0x40,  ext(64),  ext(89),  ext(99),  ext(109)},
    {"F7",          0x41,  ext(65),  ext(90),  ext(100), ext(110)},
    {"F8",          0x42,  ext(66),  ext(91),  ext(101), ext(111)},
    {"F9",          0x43,  ext(67),  ext(92),  ext(102), ext(112)},
    {"F10",         0x44,  ext(68),  ext(93),  ext(103), ext(113)},
    {"Home",        0x47,  ext(71),  ext(71),  ext(119), ext(151)},
    {"Up",          0x48,  ext(72),  ext(72),  ext(141), ext(152)},
    {"PgUp",        0x49,  ext(73),  ext(73),  ext(132), ext(153)},
    {"Left",        0x4B,  ext(75),  ext(75),  ext(115), ext(155)},
    {"Right",       0x4D,  ext(77),  ext(77),  ext(116), ext(157)},
    {"End",         0x4F,  ext(79),  ext(79),  ext(117), ext(159)},
    {"Down",        0x50,  ext(80),  ext(80),  ext(145), ext(160)},
    {"PgDn",        0x51,  ext(81),  ext(81),  ext(118), ext(161)},
    {"Ins",         0x52,  ext(82),  ext(82),  ext(146), ext(162)},
    {"Del",         0x53,  ext(83),  ext(83),  ext(147), ext(163)},
    {"F11",         0x57,  ext(133), ext(135), ext(137), ext(139)},
    {"F12",         0x58,  ext(134), ext(136), ext(138), ext(140)},
};
// clang-format on
static_assert(sizeof kBiosKeys / sizeof kBiosKeys[0] == 74);

namespace bios_keys_detail {
constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr bool same_name(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}
}  // namespace bios_keys_detail

// The place in kBiosKeys of the key of that name, in any case (a character key's name is
// its own case); -1 if none.
constexpr int bios_key_index(std::string_view name)
{
    for (int i = 0; i < static_cast<int>(sizeof kBiosKeys / sizeof kBiosKeys[0]); ++i)
        if (name.size() == 1 ? name == kBiosKeys[i].name
                             : bios_keys_detail::same_name(name, kBiosKeys[i].name))
            return i;
    return -1;
}

// The key of that name, as bios_key_index finds it; null if none.
constexpr const BiosKey* bios_key_named(std::string_view name)
{
    int i = bios_key_index(name);
    return i < 0 ? nullptr : &kBiosKeys[i];
}

// Every key once: no name and no scan code twice.
constexpr bool bios_keys_are_distinct()
{
    constexpr int n = sizeof kBiosKeys / sizeof kBiosKeys[0];
    for (int i = 0; i < n; ++i) {
        if (bios_key_index(kBiosKeys[i].name) != i) return false;
        for (int j = i + 1; j < n; ++j)
            if (kBiosKeys[i].scan == kBiosKeys[j].scan || kBiosKeys[i].plain == kBiosKeys[j].plain)
                return false;
    }
    return true;
}
static_assert(bios_keys_are_distinct());

// The key that gives this code alone, as a host's plain character finds its key; null if none.
constexpr const BiosKey* bios_key_by_code(BiosCode plain)
{
    for (const BiosKey& k : kBiosKeys)
        if (k.plain == plain) return &k;
    return nullptr;
}

// A key's code with the modifiers held: Alt before Ctrl before Shift, as the BIOS looks
// at them.  0 when the BIOS gives nothing for it.
constexpr BiosCode bios_code(const BiosKey& key, bool shift, bool ctrl, bool alt)
{
    if (alt) return key.alt;
    if (ctrl) return key.ctrl;
    if (shift) return key.shift;
    return key.plain;
}

}  // namespace platform
