// SPDX-License-Identifier: BSD-2-Clause
// Escape-coded art (.ans): CP437 text with ANSI colour and cursor sequences, played onto an
// 80-column page the way ANSI.SYS showed it on a DOS screen.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "tools/quorv_pack/rows.h"

namespace pack {

// What playing a file cost, for the tests that hold it in proportion to the file.
struct AnsStats {
    long long rows_erased = 0;  // rows blanked whole by erasing in display
};

// The page as rows.  Its length is the last row a character was printed on: cursor moves and
// erases below the art add nothing, so trailing cursor positioning in a file does not turn
// into blank rows.  Errors carry the byte offset of the offending byte.
Loaded load_ans(std::span<const std::uint8_t> bytes, const std::string& file, AnsStats* stats = nullptr);

// ANSI colour numbers (SGR 30-37 order: red is 1, blue is 4) to VGA attribute colours
// (blue is 1, red is 4): bits 0 and 2 trade places.
int ansi_to_vga_colour(int ansi);

}  // namespace pack
