// SPDX-License-Identifier: BSD-2-Clause
// The cell formats: BIN, XBin, ArtWorx ADF, iCE Draw IDF and TundraDraw.
#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "formats/formats.h"
#include "formats/support.h"

namespace formats {
namespace {

// 6-bit DAC values to 8 bits, as the VGA's DAC drives them.
std::uint8_t dac(std::uint8_t v) { return static_cast<std::uint8_t>(((v & 63) << 2) | ((v & 63) >> 4)); }

Palette palette_of(std::span<const std::uint8_t> b, std::size_t at)
{
    Palette p;
    for (std::size_t i = 0; i < 16; ++i)
        p[i] = {dac(b[at + 3 * i]), dac(b[at + 3 * i + 1]), dac(b[at + 3 * i + 2])};
    return p;
}

Font font_of(std::span<const std::uint8_t> b, std::size_t at, int height, int glyphs)
{
    Font f;
    f.height = height;
    f.glyphs = glyphs;
    f.bits.assign(b.begin() + static_cast<std::ptrdiff_t>(at),
                  b.begin() + static_cast<std::ptrdiff_t>(at + static_cast<std::size_t>(height) * glyphs));
    return f;
}

// A canvas of cells copied whole rows at a time from b at `at`; the last row may be partial
// only when `partial_ok`, and is then padded with blanks.
Loaded cells_canvas(Format f, std::span<const std::uint8_t> b, std::size_t at, int width, bool partial_ok,
                    Canvas& c)
{
    std::size_t n = b.size() - at;
    std::size_t row_bytes = static_cast<std::size_t>(width) * 2;
    if (!partial_ok && n % row_bytes != 0)
        return loaded_fail(static_cast<long long>(b.size() - n % row_bytes),
                           "size " + std::to_string(n) + " is not a whole number of " +
                               std::to_string(width) + "-column rows (" + std::to_string(row_bytes) +
                               " bytes each)");
    long long rows = static_cast<long long>((n + row_bytes - 1) / row_bytes);
    std::string cap = past_cap(width, rows);
    if (!cap.empty())
        return loaded_fail(static_cast<long long>(at + std::min<long long>(rows, kMaxRows) * row_bytes), cap);
    c.format = f;
    c.width = width;
    c.height = static_cast<int>(rows);
    // A last odd byte is half a cell: dropped, so the canvas holds whole cells.
    c.cells.assign(b.begin() + static_cast<std::ptrdiff_t>(at),
                   b.begin() + static_cast<std::ptrdiff_t>(at + (n & ~std::size_t{1})));
    for (std::size_t i = c.cells.size(); i < static_cast<std::size_t>(rows) * row_bytes; i += 2) {
        c.cells.push_back(kBlankChar);
        c.cells.push_back(kBlankAttr);
    }
    Loaded l;
    l.ok = true;
    return l;
}

// Unpacks XBin's compressed cells: each run opens with a byte whose top two bits say what
// repeats (00 nothing, 01 the character, 10 the attribute, 11 both) and whose low six bits
// hold the run's length less one.
bool xbin_unpack(std::span<const std::uint8_t> b, std::size_t at, std::size_t cells,
                 std::vector<std::uint8_t>& out, Problem& p)
{
    out.clear();
    // A run of two bytes makes at most 64 cells: a file too short for the size it claims is
    // refused before anything that size is made.
    if ((b.size() - at) * 32 < cells) {
        p = {static_cast<long long>(b.size()),
             "compressed cells are too few for " + std::to_string(cells) + " cells"};
        return false;
    }
    out.reserve(cells * 2);
    std::size_t i = at;
    while (out.size() < cells * 2) {
        if (i >= b.size()) {
            p = {static_cast<long long>(i), "compressed cells end after " + std::to_string(out.size() / 2) +
                                                " of " + std::to_string(cells)};
            return false;
        }
        int kind = b[i] >> 6;
        std::size_t run = (b[i] & 63) + 1u;
        ++i;
        std::size_t need = kind == 0 ? run * 2 : kind == 3 ? 2 : run + 1;
        if (i + need > b.size()) {
            p = {static_cast<long long>(i - 1), "compressed run runs past the end of the file"};
            return false;
        }
        for (std::size_t k = 0; k < run && out.size() < cells * 2; ++k) {
            std::uint8_t ch = kind == 0 ? b[i + 2 * k] : kind == 2 ? b[i + 1 + k] : b[i];
            std::uint8_t attr = kind == 0   ? b[i + 2 * k + 1]
                                : kind == 1 ? b[i + 1 + k]
                                : kind == 2 ? b[i]
                                            : b[i + 1];
            out.push_back(ch);
            out.push_back(attr);
        }
        i += need;
    }
    return true;
}

constexpr std::size_t kXbinHeader = 11;

}  // namespace

Loaded load_bin(std::span<const std::uint8_t> bytes, const LoadOptions& o)
{
    Start s = start(bytes, o, 160);
    Canvas c;
    Loaded l = cells_canvas(Format::bin, s.content, 0, s.width, false, c);
    if (!l.ok) return l;
    return finish(std::move(c), s);
}

Loaded load_xbin(std::span<const std::uint8_t> bytes, const LoadOptions& o)
{
    Start s = start(bytes, o, 80);
    std::span<const std::uint8_t> b = s.content;
    if (b.size() < kXbinHeader || std::memcmp(b.data(), "XBIN\x1A", 5) != 0)
        return loaded_fail(0, "no XBin header (XBIN, 1Ah)");
    int width = u16(b, 5), height = u16(b, 7), font_height = b[9], flags = b[10];
    std::string cap = past_cap(width, height);
    if (!cap.empty()) return loaded_fail(5, "XBin size " + cap);
    Canvas c;
    c.format = Format::xbin;
    c.width = width;
    c.height = height;
    c.ice = flags & 8;
    c.letter_spacing = 8;
    std::size_t at = kXbinHeader;
    if (flags & 1) {
        if (b.size() < at + 48)
            return loaded_fail(static_cast<long long>(at), "palette runs past the end of the file");
        c.palette = palette_of(b, at);
        at += 48;
    }
    if (flags & 2) {
        int glyphs = flags & 16 ? 512 : 256;
        if (font_height < 1 || font_height > 32)
            return loaded_fail(9, "font height " + std::to_string(font_height) + " is outside 1-32");
        std::size_t size = static_cast<std::size_t>(font_height) * glyphs;
        if (b.size() < at + size)
            return loaded_fail(static_cast<long long>(at), "font runs past the end of the file");
        c.font = font_of(b, at, font_height, glyphs);
        at += size;
    }
    std::size_t cells = static_cast<std::size_t>(width) * height;
    if (flags & 4) {
        Problem p;
        if (!xbin_unpack(b, at, cells, c.cells, p)) return loaded_fail(p.offset, p.message);
    } else {
        if (b.size() < at + cells * 2)
            return loaded_fail(static_cast<long long>(b.size()), "cells end after " +
                                                                     std::to_string((b.size() - at) / 2) +
                                                                     " of " + std::to_string(cells));
        c.cells.assign(b.begin() + static_cast<std::ptrdiff_t>(at),
                       b.begin() + static_cast<std::ptrdiff_t>(at + cells * 2));
    }
    return finish(std::move(c), s);
}

Loaded load_adf(std::span<const std::uint8_t> bytes, const LoadOptions& o)
{
    constexpr std::size_t kPaletteAt = 1, kFontAt = 193, kCellsAt = 4289;
    // The 16 text colours' places in the file's 64-colour EGA palette.
    static const int kEgaIndex[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    Start s = start(bytes, o, 80);
    std::span<const std::uint8_t> b = s.content;
    if (b.size() < kCellsAt) return loaded_fail(0, "shorter than ArtWorx's palette and font");
    Canvas c;
    Loaded l = cells_canvas(Format::adf, b, kCellsAt, o.columns > 0 ? o.columns : 80, true, c);
    if (!l.ok) return l;
    Palette p;
    for (int i = 0; i < 16; ++i) {
        std::size_t at = kPaletteAt + 3 * static_cast<std::size_t>(kEgaIndex[i]);
        p[i] = {dac(b[at]), dac(b[at + 1]), dac(b[at + 2])};
    }
    c.palette = p;
    c.font = font_of(b, kFontAt, 16, 256);
    c.ice = true;
    c.letter_spacing = 8;
    return finish(std::move(c), s);
}

Loaded load_idf(std::span<const std::uint8_t> bytes, const LoadOptions& o)
{
    constexpr std::size_t kHeader = 12, kFontBytes = 4096, kPaletteBytes = 48;
    Start s = start(bytes, o, 80);
    std::span<const std::uint8_t> b = s.content;
    if (b.size() < kHeader + kFontBytes + kPaletteBytes)
        return loaded_fail(0, "shorter than iCE Draw's header, font and palette");
    if (b[0] != 0x04 || b[2] != '.') return loaded_fail(0, "no iCE Draw header (04h, version)");
    int width = u16(b, 8) + 1;
    std::string cap = past_cap(width, 1);
    if (!cap.empty()) return loaded_fail(8, "iCE Draw width " + cap);
    std::size_t end = b.size() - kFontBytes - kPaletteBytes;
    std::size_t most = static_cast<std::size_t>(std::min<long long>(kMaxRows, kMaxCells / width)) * width;
    std::vector<std::uint8_t> cells;
    for (std::size_t i = kHeader; i + 1 < end;) {
        std::size_t run = 1;
        std::size_t at = i;
        if (b[i] == 1 && b[i + 1] == 0) {  // a run: 0001h, its length, then the cell
            if (i + 5 >= end) return loaded_fail(static_cast<long long>(i), "run runs past the cells");
            run = static_cast<std::size_t>(u16(b, i + 2));
            at = i + 4;
            i += 6;
        } else {
            i += 2;
        }
        if (cells.size() / 2 + run > most)
            return loaded_fail(static_cast<long long>(at),
                               "art runs past the canvas cap of " + std::to_string(most / width) + " rows");
        for (std::size_t k = 0; k < run; ++k) {
            cells.push_back(b[at]);
            cells.push_back(b[at + 1]);
        }
    }
    Canvas c;
    std::vector<std::uint8_t> flat(cells.begin(), cells.end());
    Loaded l = cells_canvas(Format::idf, flat, 0, width, true, c);
    if (!l.ok) return l;
    c.font = font_of(b, end, 16, 256);
    c.palette = palette_of(b, end + kFontBytes);
    c.ice = true;
    c.letter_spacing = 8;
    return finish(std::move(c), s);
}

}  // namespace formats
