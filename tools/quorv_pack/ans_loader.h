// SPDX-License-Identifier: BSD-2-Clause
// Escape-coded art (.ans) as article rows: the formats library plays it (formats/formats.h
// says how), and the page is taken as 80-column rows.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "formats/formats.h"
#include "formats/terminal.h"
#include "tools/quorv_pack/rows.h"

namespace pack {

using AnsStats = formats::PlayStats;
using formats::ansi_to_vga_colour;

// The page as rows.  Its length is the last row a character was printed on: cursor moves and
// erases below the art add nothing, so trailing cursor positioning in a file does not turn
// into blank rows.  Errors carry the byte offset of the offending byte.
Loaded load_ans(std::span<const std::uint8_t> bytes, const std::string& file, AnsStats* stats = nullptr);

}  // namespace pack
