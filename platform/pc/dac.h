// SPDX-License-Identifier: BSD-2-Clause
// The VGA DAC: its size, which the services and the reader's fades share, and its colour
// values as a host shows them: every display converts through here.
#pragma once

#include <cstdint>

// 256 entries of red, green and blue, 6 bits each, a byte a component: what dac_read_all
// and dac_write_all move.
constexpr int kDacEntries = 256;
constexpr int kDacBytes = kDacEntries * 3;  // 768

namespace platform {

// 6-bit DAC component to 8-bit, as the DAC's output spans the range: 0 stays 0, 63 becomes
// 255, and the two low bits repeat the two high ones so the steps stay even.
constexpr std::uint8_t dac_to_8bit(std::uint8_t v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }

}  // namespace platform
