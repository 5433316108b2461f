// SPDX-License-Identifier: BSD-2-Clause
// Screen rows as the data file holds them, and the error and result types every loader returns.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/text_mode.h"

namespace pack {

constexpr int kColumns = kTextColumns;  // a row of an article is a row of the screen
constexpr int kCellBytes = 2;           // CP437 character, then attribute
static_assert(kColumns * kCellBytes == kRowBytes);

constexpr std::uint8_t kBlankChar = 0x20;
constexpr std::uint8_t kBlankAttr = 0x07;  // light grey on black, what mode 3 clears to

using Row = std::array<std::uint8_t, kRowBytes>;
using Rows = std::vector<Row>;

Row blank_row();

// The most rows a source may have: one deeper is a runaway file, not a picture or an article,
// and would only exhaust memory.
constexpr int kMostRows = 65535;

// Where in a source something went wrong.  Text sources name a line and column (both from 1),
// escape-coded art names a byte offset (from 0, as a hex dump shows it), raw rows name a row.
// Unused fields stay 0 or -1 so the message shows only what is known.
struct Place {
    long line = 0;
    long column = 0;
    long row = 0;
    long long offset = -1;
};

struct Problem {
    std::string file;
    Place place;
    std::string message;
};

// One line, "FILE:LINE:COLUMN: message" or "FILE: byte N: message", with anything in the file
// name that could steer a terminal shown as an escape.
std::string describe(const Problem& p);

// A file name made safe to print: control bytes, DEL and C1 controls become \xNN
// (platform::shown_text).
std::string printable_name(const std::string& name);

struct Loaded {
    bool ok = false;
    Rows rows;
    Problem problem;  // set when !ok
};

// The message for a source that goes on past kMostRows, the same words for every format;
// `what` is what the source holds ("art", "text").
std::string too_many_rows(const std::string& what);

Loaded loaded_ok(Rows rows);
Loaded loaded_fail(const std::string& file, Place place, std::string message);

}  // namespace pack
