// SPDX-License-Identifier: BSD-2-Clause
// Prose (.txt): one line per row, in UTF-8 or CP437, with colour markup in braces.
//
//   {N}    foreground N (0-15), background unchanged
//   {N,M}  foreground N (0-15) and background M (0-7)
//   {-}    back to light grey on black
//   {{     a literal '{'
//
// The colour carries on into the following lines until changed; the rest of a row after its
// text is blank light grey on black.  Tabs stop every 8 columns.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "tools/quorv_pack/rows.h"

namespace pack {

// The file is read as UTF-8 when all of it is valid UTF-8 (a leading byte-order mark is
// skipped), and as CP437 bytes otherwise.  Errors name the line and the column, counted in
// characters of the source line.
Loaded load_txt(std::span<const std::uint8_t> bytes, const std::string& file);

// True when the bytes are well-formed UTF-8: shortest forms only, no surrogates, nothing
// past U+10FFFF.
bool is_utf8(std::span<const std::uint8_t> bytes);

}  // namespace pack
