// SPDX-License-Identifier: BSD-2-Clause
// quorv-pack speaking for one file: what it is (--info) and its own cells (--to-bin without
// --rows).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "formats/canvas.h"

namespace pack {

// Reads and loads a source as a piece (a .txt as its article rows); false, with the message
// said on err, when it cannot.
bool load_piece(const std::string& path, formats::Canvas& out, std::ostream& err);

// One "key: value" a line: format, columns, rows, ice, letter-spacing, aspect, font, title,
// author, group, date, a comments line for each comment, animated, and a doubt line for each
// claim of the file that was not believed.  Text is shown as UTF-8 with anything that could
// steer a terminal escaped.
void print_info(const formats::Canvas& c, std::ostream& out);

// The cells, 2 bytes each, row after row at the piece's own width, then a SAUCE record that
// keeps the piece's own (title, author, comments, flags) and states the width, so the file
// reads back as it was written: a .bin without one is taken as 160 columns.
std::vector<std::uint8_t> own_bin(const formats::Canvas& c);

}  // namespace pack
