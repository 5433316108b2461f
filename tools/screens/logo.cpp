// SPDX-License-Identifier: BSD-2-Clause
// Lays block letters out as pixels and paints the title's shaded, extruded logo style.
#include "logo.h"

#include <cstring>

namespace {

// Width is the length of the first line, so "##.\n..." gives 3; art with no newline is measured
// whole.
int glyph_width(const Glyph& g)
{
    const char* nl = std::strchr(g.art, '\n');
    return nl ? static_cast<int>(nl - g.art) : static_cast<int>(std::strlen(g.art));
}

}  // namespace

// Works in two passes: the first sums widths to size the mask, and the second stamps each glyph's
// '#' pixels at a running x. Both passes must advance x by the same amounts, or letters would
// spill past the mask.
Mask word_mask(const Font& font, const char* word, int gap, int space)
{
    auto find = [&](char c) -> const Glyph* {
        for (int i = 0; i < font.count; ++i)
            if (font.glyphs[i].ch == c) return &font.glyphs[i];
        return nullptr;
    };
    Mask m;
    m.h = font.height;
    for (int i = 0; word[i]; ++i) {
        const Glyph* g = find(word[i]);
        // The gap falls only between characters, so two 5-wide glyphs with gap 1 give w = 11.
        m.w += (g ? glyph_width(*g) : space) + (word[i + 1] ? gap : 0);
    }
    m.bits.assign(static_cast<std::size_t>(m.w) * m.h, 0);
    int x = 0;
    for (int i = 0; word[i]; ++i) {
        const Glyph* g = find(word[i]);
        if (!g) {
            x += space + gap;
            continue;
        }
        int gx = 0, y = 0;
        for (const char* p = g->art; *p; ++p) {
            if (*p == '\n') {
                ++y;
                gx = 0;
                continue;
            }
            if (*p == '#') set(m, x + gx, y);
            ++gx;
        }
        x += glyph_width(*g) + gap;
    }
    return m;
}

void draw_shaded(Canvas& s, int col, int row, const Mask& m, const ShadeStyle& st)
{
    // A paper pixel whose neighbour `drop` up and to the left is ink counts as shadow, so shadow
    // lands down and to the right of each stroke.
    auto shade = [&](int x, int y) { return !at(m, x, y) && at(m, x - st.drop, y - st.drop); };
    auto tone_at = [&](int x, int r) {
        int i = st.row_base[r];
        // Paper in either half of the column to the left makes the cell lit, and paper to the
        // right makes it dim; a stroke one column wide is both and keeps its row base.
        bool lit = !at(m, x - 1, 2 * r) || !at(m, x - 1, 2 * r + 1);
        bool dim = !at(m, x + 1, 2 * r) || !at(m, x + 1, 2 * r + 1);
        if (lit && !dim) i -= st.lift;
        if (dim && !lit) i += st.sink;
        if (i < 0) i = 0;
        if (i >= st.ramp_len) i = st.ramp_len - 1;
        return i;
    };
    int mask_rows = (m.h + 1) / 2;
    // Runs past the mask by the shadow's reach: with drop 1, that is one extra text row and one
    // extra column.
    for (int r = 0; r < mask_rows + (st.drop + 1) / 2; ++r) {
        for (int x = 0; x < m.w + st.drop; ++x) {
            bool t = at(m, x, 2 * r), b = at(m, x, 2 * r + 1);
            bool shade_t = shade(x, 2 * r), shade_b = shade(x, 2 * r + 1);
            int sr = row + r, sc = col + x;
            // Shadow rows below the mask reuse the last row's base, so row_base needs only (h + 1)
            // / 2 entries.
            int rr = r < mask_rows ? r : mask_rows - 1;
            if (t && b) {
                Cell tone = st.ramp[tone_at(x, rr)];
                put(s, sc, sr, tone.ch, tone.attr);
            } else if (t || b) {
                int fg = st.ramp_colour[tone_at(x, rr)];
                int other = (t ? shade_b : shade_t) ? st.shadow_colour : 0;
                put(s, sc, sr, t ? kUpper : kLower, attr_of(fg, other < 8 ? other : 0));
            } else if (shade_t && shade_b) {
                put(s, sc, sr, st.shadow.ch, st.shadow.attr);
            } else if (shade_t || shade_b) {
                put(s, sc, sr, shade_t ? kUpper : kLower, attr_of(st.shadow_colour, 0));
            }
        }
    }
}
