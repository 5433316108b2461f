// SPDX-License-Identifier: BSD-2-Clause
// Raw screen cells (.bin) as article rows: 2 bytes a cell, character then attribute, as
// video memory holds them.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "tools/quorv_pack/rows.h"

namespace pack {

// The rows as they are, at the width the file's SAUCE record states, else 160 columns, the
// field's default (formats::load_bin); what remains after the record must be whole rows at
// that width.  A piece narrower than 80 columns is padded; a wider one is an error.
Loaded load_bin(std::span<const std::uint8_t> bytes, const std::string& file);

}  // namespace pack
