// SPDX-License-Identifier: BSD-2-Clause
// PNG files made in memory with libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// How hard zlib works: the smallest file (slowest), or a quick one that text-mode pictures,
// long runs of few colours, still pack well.
enum class PngEffort { smallest, quick };

// A picture of colour numbers 0-15 with its 16 colours: a 4-bit palette PNG.
bool encode_png_indexed(const std::uint8_t* pixels, int width, int height, const std::uint8_t palette[16][4],
                        std::vector<std::uint8_t>& out, std::string& error,
                        PngEffort effort = PngEffort::smallest);

// An RGBA picture (raster.h's layout): an 8-bit RGB PNG.
bool encode_png_rgb(const std::uint32_t* pixels, int width, int height, std::vector<std::uint8_t>& out,
                    std::string& error);

}  // namespace platform
