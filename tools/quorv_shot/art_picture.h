// SPDX-License-Identifier: BSD-2-Clause
// A piece of art (a formats::Canvas of any width and height) drawn as the VGA draws text:
// each cell its glyph in the font's dots, 8 or 9 pixels wide (the ninth column repeats the
// eighth for the line-drawing characters C0h-DFh and is background otherwise), attribute
// bit 7 a bright background under iCE colours and blinking text, shown, otherwise.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/canvas.h"
#include "formats/fonts.h"
#include "tools/quorv_shot/cli.h"

namespace shot {

// The most pixels one picture may have (indices at a byte each, before any scaling): 256 Mi.
// A piece that would be larger is refused rather than left to exhaust memory.
constexpr long long kMaxArtPixels = 256LL * 1024 * 1024;

struct ArtLook {
    std::string font;         // a SAUCE font name, or empty for the piece's own choice
    int letter_spacing = 0;   // 8 or 9, 0 for the piece's own (else 9, or 8 with its own font)
    std::optional<bool> ice;  // empty for the piece's own
    int scale = 1;            // whole multiple
    Aspect aspect = Aspect::square;
};

struct ArtPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> indices;  // width * height colour numbers 0-15
    std::uint8_t palette[16][4];        // RGBA
    formats::FontChoice font;           // what it was drawn with
    int letter_spacing = 9;
    bool ice = false;
};

// Draws the canvas; false with why set when the picture would pass kMaxArtPixels.
bool draw_art(const formats::Canvas& c, const ArtLook& look, ArtPicture& out, std::string& why);

// The picture shrunk to `width` pixels wide (height in proportion, at least 1), each pixel
// the average of those it covers, as RGBA (raster.h's layout).
std::vector<std::uint32_t> thumbnail(const ArtPicture& p, int width, int& height);

}  // namespace shot
