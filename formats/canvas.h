// SPDX-License-Identifier: BSD-2-Clause
// A piece of text-mode art as every loader returns it: a grid of cells (a CP437 character
// and a VGA attribute each) with whatever else the file says about showing it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/sauce.h"

namespace formats {

// The canvas cap.  A piece is at most kMaxColumns wide, kMaxRows deep and kMaxCells in all
// (32 MiB of cells); past any of them loading stops with an error, since a file that big is
// runaway data, not a picture, and would only exhaust memory.
constexpr int kMaxColumns = 4096;
constexpr int kMaxRows = 65535;
constexpr long long kMaxCells = 16LL * 1024 * 1024;

constexpr std::uint8_t kBlankChar = 0x20;
constexpr std::uint8_t kBlankAttr = 0x07;  // light grey on black

enum class Format { ansi, bin, xbin, adf, idf, tundra, pcboard, avatar };

// The format's short name, as --info prints it ("ansi", "xbin", ...).
const char* format_name(Format f);

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
using Palette = std::array<Rgb, 16>;

// The VGA's 16 text colours as mode 3 sets them (6-bit DAC values scaled to 8 bits).
const Palette& vga_palette();

// A font carried by the file itself (XBin, ArtWorx, iCE Draw): `glyphs` glyphs (256 or 512)
// of `height` lines, one byte a line, bit 7 the leftmost dot.
struct Font {
    int height = 16;
    int glyphs = 256;
    std::vector<std::uint8_t> bits;  // glyphs * height bytes
};

struct Canvas {
    Format format = Format::ansi;
    int width = 80;
    int height = 0;
    std::vector<std::uint8_t> cells;  // width * height * 2 bytes: character, attribute
    std::optional<Palette> palette;   // the file's own colours, when it has them
    std::optional<Font> font;         // the file's own font, when it has one
    bool ice = false;                 // attribute bit 7 is a bright background, not blink
    int letter_spacing = 0;           // 8 or 9 when the file says, else 0
    bool animated = false;            // the file is meant to be played (an ANSImation)
    std::optional<Sauce> sauce;
    std::vector<std::string> doubts;  // what the file claimed and was not believed

    std::uint8_t* cell(int row, int col)
    {
        return &cells[(static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + col) * 2];
    }
    const std::uint8_t* cell(int row, int col) const
    {
        return &cells[(static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + col) * 2];
    }
};

// Why a file could not be read.  offset is the byte it went wrong at, -1 when no one byte is.
struct Problem {
    long long offset = -1;
    std::string message;
};

struct Loaded {
    bool ok = false;
    Canvas canvas;
    Problem problem;
};

Loaded loaded_fail(long long offset, std::string message);

// Checks a size against the canvas cap; the message saying which limit it passes, or empty.
std::string past_cap(long long columns, long long rows);

}  // namespace formats
