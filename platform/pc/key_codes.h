// SPDX-License-Identifier: BSD-2-Clause
// The codes key_read delivers for the keys the reader acts on: an ordinary key is its code;
// an extended key is 0 and then its BIOS code.  Read from the BIOS key table.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/pc/bios_keys.h"

namespace key_codes_detail {
// The low byte of a key's plain code: the character, or the code after the 0.
constexpr std::uint8_t plain_byte(std::string_view name)
{
    return static_cast<std::uint8_t>(platform::kBiosKeys[platform::bios_key_index(name)].plain & 0xFF);
}
}  // namespace key_codes_detail

constexpr std::uint8_t kKeyEnter = key_codes_detail::plain_byte("Enter");
constexpr std::uint8_t kKeyEsc = key_codes_detail::plain_byte("Esc");
constexpr std::uint8_t kKeyExtended = 0;

constexpr std::uint8_t kScanF1 = key_codes_detail::plain_byte("F1");
constexpr std::uint8_t kScanHome = key_codes_detail::plain_byte("Home");
constexpr std::uint8_t kScanUp = key_codes_detail::plain_byte("Up");
constexpr std::uint8_t kScanPgUp = key_codes_detail::plain_byte("PgUp");
constexpr std::uint8_t kScanLeft = key_codes_detail::plain_byte("Left");
constexpr std::uint8_t kScanRight = key_codes_detail::plain_byte("Right");
constexpr std::uint8_t kScanEnd = key_codes_detail::plain_byte("End");
constexpr std::uint8_t kScanDown = key_codes_detail::plain_byte("Down");
constexpr std::uint8_t kScanPgDn = key_codes_detail::plain_byte("PgDn");
static_assert(kKeyEnter == 13 && kKeyEsc == 27 && kScanF1 == 59 && kScanPgDn == 81);
