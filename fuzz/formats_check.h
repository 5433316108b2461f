// SPDX-License-Identifier: BSD-2-Clause
// What every loader of the formats library promises, whatever the bytes: a canvas within the
// cap whose cells fill it exactly, or one error at a byte of the file with a message safe to
// print.
#pragma once

#include <cstddef>

#include "formats/canvas.h"
#include "fuzz/check.h"

inline void check_loaded(const formats::Loaded& l, std::size_t size)
{
    if (!l.ok) {
        FUZZ_CHECK(l.problem.offset >= 0 && l.problem.offset <= static_cast<long long>(size));
        FUZZ_CHECK(!l.problem.message.empty());
        check_printable(l.problem.message);
        return;
    }
    const formats::Canvas& c = l.canvas;
    FUZZ_CHECK(c.width >= 1 && c.width <= formats::kMaxColumns);
    FUZZ_CHECK(c.height >= 0 && c.height <= formats::kMaxRows);
    FUZZ_CHECK(static_cast<long long>(c.width) * c.height <= formats::kMaxCells);
    FUZZ_CHECK(c.cells.size() == static_cast<std::size_t>(c.width) * c.height * 2);
    FUZZ_CHECK(c.letter_spacing == 0 || c.letter_spacing == 8 || c.letter_spacing == 9);
    if (c.font) {
        FUZZ_CHECK(c.font->height >= 1 && c.font->height <= 32);
        FUZZ_CHECK(c.font->glyphs == 256 || c.font->glyphs == 512);
        FUZZ_CHECK(c.font->bits.size() == static_cast<std::size_t>(c.font->height) * c.font->glyphs);
    }
    for (const std::string& d : c.doubts) check_printable(d);
}
