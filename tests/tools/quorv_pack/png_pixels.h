// SPDX-License-Identifier: BSD-2-Clause
// Decoding the PNG files ansilove writes into plain RGB pixels, so two renderings can be
// compared picture for picture even when their palettes are stored in different orders.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pngtest {

struct Image {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row by row
};

// Handles what ansilove produces: non-interlaced, 8-bit RGB or RGBA, or palette images of
// 1, 2, 4 or 8 bits.  Returns false with a reason for anything else or anything damaged.
bool decode_png(std::span<const std::uint8_t> png, Image& out, std::string& error);

}  // namespace pngtest
