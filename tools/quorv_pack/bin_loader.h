// SPDX-License-Identifier: BSD-2-Clause
// Raw screen rows (.bin): 160 bytes a row, character then attribute, as video memory holds them.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "tools/quorv_pack/rows.h"

namespace pack {

// The rows as they are.  A SAUCE record at the end, which art editors add to .bin files too,
// is dropped first; what remains must be whole rows.
Loaded load_bin(std::span<const std::uint8_t> bytes, const std::string& file);

}  // namespace pack
