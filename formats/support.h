// SPDX-License-Identifier: BSD-2-Clause
// What every loader does around its own format: the SAUCE record, the width, the cap.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "formats/canvas.h"
#include "formats/formats.h"

namespace formats {

struct Start {
    SauceRead sauce;
    std::span<const std::uint8_t> content;  // the file's own bytes
    int width = 80;
    std::vector<std::string> doubts;
};

// Reads the SAUCE record and settles the width: the options', else the record's when it is
// within the cap (a larger one is a doubt, and `fallback` is used), else `fallback`.
Start start(std::span<const std::uint8_t> bytes, const LoadOptions& o, int fallback);

// Fills in what the record says about showing the piece (iCE, letter spacing) where the
// format itself does not, and the record and the doubts themselves.
Loaded finish(Canvas c, Start& s);

// Little-endian reads; the caller has checked the bounds.
inline int u16(std::span<const std::uint8_t> b, std::size_t at) { return b[at] | (b[at + 1] << 8); }

}  // namespace formats
