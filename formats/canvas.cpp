// SPDX-License-Identifier: BSD-2-Clause
// The canvas's shared facts: format names, the VGA's colours, the cap.
#include "formats/canvas.h"

namespace formats {

const char* format_name(Format f)
{
    switch (f) {
    case Format::ansi: return "ansi";
    case Format::bin: return "bin";
    case Format::xbin: return "xbin";
    case Format::adf: return "adf";
    case Format::idf: return "idf";
    case Format::tundra: return "tundra";
    case Format::pcboard: return "pcboard";
    case Format::avatar: return "avatar";
    }
    return "?";
}

const Palette& vga_palette()
{
    // clang-format off
    static const Palette p = {{
        {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
        {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
        {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
        {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
    }};
    // clang-format on
    return p;
}

Loaded loaded_fail(long long offset, std::string message)
{
    Loaded l;
    l.problem = {offset, std::move(message)};
    return l;
}

std::string past_cap(long long columns, long long rows)
{
    if (columns < 1 || columns > kMaxColumns)
        return std::to_string(columns) + " columns is outside 1-" + std::to_string(kMaxColumns);
    if (rows > kMaxRows) return "runs past row " + std::to_string(kMaxRows);
    if (columns * rows > kMaxCells)
        return std::to_string(columns) + "x" + std::to_string(rows) + " is past the cap of " +
               std::to_string(kMaxCells) + " cells";
    return {};
}

}  // namespace formats
