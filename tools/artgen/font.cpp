// SPDX-License-Identifier: BSD-2-Clause
// The 5x7 block font and the mask operations the logos are built from.
#include "tools/artgen/font.h"

#include "tools/artgen/shapes.h"

namespace artgen {

namespace {

// One character of the font: its code and seven rows of five cells, where '#' is a lit cell and
// '.' an empty one.
struct Glyph {
    char ch;
    const char* rows[7];
};

// Looked up by a linear scan. The blank ' ' entry is found and draws nothing, since it has no set
// cells to keep or gain corners from.
static const Glyph kFont[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {'-', {".....", ".....", ".....", ".###.", ".....", ".....", "....."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
    {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
};

const Glyph* find_glyph(char ch)
{
    // Folds ASCII lowercase onto the uppercase entries, so "fenk" finds 'F', 'E', 'N' and 'K'.
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    for (const Glyph& g : kFont)
        if (g.ch == ch) return &g;
    // Characters not in the table give null; text_mask then draws nothing for them but still
    // advances the pen.
    return nullptr;
}

}  // namespace

Mask dilate(const Mask& m, int radius)
{
    // Reads only from m and writes to the copy, so pixels set during this pass do not themselves
    // grow again.
    Mask out = m;
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            if (!at(m, x, y)) continue;
            // The test dx*dx + dy*dy <= r*r + r is a slightly fattened disc. Radius 1 accepts the
            // diagonals (2 <= 2), giving a 3x3 square. Radius 2 accepts (2,1) (5 <= 6) but not
            // (2,2) (8 > 6), giving rounded corners. Radius 0 leaves the mask unchanged.
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx)
                    if (dx * dx + dy * dy <= radius * radius + radius) set(out, x + dx, y + dy);
        }
    return out;
}

Mask shifted(const Mask& m, int dx, int dy)
{
    // Copied to keep the width and height, then cleared so only the moved bits remain.
    Mask out = m;
    out.bits.assign(out.bits.size(), 0);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            if (at(m, x, y)) set(out, x + dx, y + dy);
    return out;
}

Mask minus(const Mask& a, const Mask& b)
{
    Mask out = a;
    // Indexes b.bits by a's positions, so b must hold at least as many bits as a, laid out the
    // same way.
    for (std::size_t i = 0; i < out.bits.size(); ++i)
        if (b.bits[i]) out.bits[i] = 0;
    return out;
}

void stamp(Canvas& c, const Mask& m, int colour)
{
    // Only set bits are painted; everywhere else the canvas keeps what it had.
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            if (at(m, x, y)) plot(c, x, y, colour);
}

void bitmap_mask(Mask& m, const std::vector<std::string>& rows, int x, int y, int sx, int sy, double bevel)
{
    // Anything outside the rows, including past the end of a shorter row, counts as empty, so the
    // bitmap's border acts as blank space.
    auto bit = [&](int gx, int gy) {
        if (gy < 0 || gy >= static_cast<int>(rows.size())) return false;
        if (gx < 0 || gx >= static_cast<int>(rows[gy].size())) return false;
        return rows[gy][gx] == '#';
    };
    // Corners are smoothed the way pixel-art scalers do it: a block loses a corner only where
    // it is the corner of a solid area (both neighbours away from that corner are set), and
    // an empty block gains one where two set neighbours meet at it across a diagonal.  Thin
    // strokes keep their ends, and steps in outlines become slopes.
    for (int gy = 0; gy < static_cast<int>(rows.size()); ++gy)
        for (int gx = 0; gx < static_cast<int>(rows[gy].size()); ++gx) {
            bool on = bit(gx, gy);
            for (int j = 0; j < sy; ++j)
                for (int i = 0; i < sx; ++i) {
                    bool lit = on;
                    for (int corner = 0; corner < 4; ++corner) {
                        // Corners 0 to 3 are top-left, top-right, bottom-left and bottom-right,
                        // from the two low bits.
                        int dx = corner & 1 ? 1 : -1, dy = corner & 2 ? 1 : -1;
                        // The pixel's centre as a fraction of its block. With sx = 2, u is 0.25 or
                        // 0.75.
                        double u = (i + 0.5) / sx, v = (j + 0.5) / sy;
                        double du = dx < 0 ? u : 1 - u, dv = dy < 0 ? v : 1 - v;
                        // Only pixels inside the triangle du + dv < bevel at this corner are
                        // affected. With bevel 0 nothing changes. With bevel 1 the cut reaches the
                        // block's diagonal: at sx = sy = 2 the corner pixel (0.25 + 0.25) is cut
                        // and the two next to it (0.25 + 0.75) are not.
                        if (du + dv >= bevel) continue;
                        bool side_x = bit(gx + dx, gy), side_y = bit(gx, gy + dy);
                        bool back_x = bit(gx - dx, gy), back_y = bit(gx, gy - dy);
                        // A lit block can only lose pixels and an empty one can only gain them, so
                        // the four corners never undo one another.
                        if (on && !side_x && !side_y && back_x && back_y) lit = false;
                        if (!on && side_x && side_y && !back_x && !back_y) lit = true;
                    }
                    // Block (gx, gy) covers pixels x + gx*sx ... x + gx*sx + sx - 1, and the same
                    // in y.
                    if (lit) set(m, x + gx * sx + i, y + gy * sy + j);
                }
        }
}

int text_mask_width(const std::string& s, int sx, int gap, bool bold)
{
    if (s.empty()) return 0;
    // The gap follows every letter but the last. For "AB" with sx = 2 and gap = 1 this is 2*(10+1)
    // - 1 = 21. Every character counts, even one missing from the font.
    return static_cast<int>(s.size()) * ((bold ? 6 : 5) * sx + gap) - gap;
}

int text_mask(Mask& m, const std::string& s, int x, int y, int sx, int sy, int gap, double bevel, bool bold)
{
    int pen = x;
    int advance = (bold ? 6 : 5) * sx + gap;
    for (char ch : s) {
        if (const Glyph* g = find_glyph(ch)) {
            std::vector<std::string> rows(g->rows, g->rows + 7);
            if (bold)
                for (std::string& r : rows) {
                    // The extra '.' gives the shifted copy room. "#...#" becomes "##..##", six
                    // cells wide.
                    std::string wide = r + ".";
                    for (std::size_t i = 0; i < r.size(); ++i)
                        if (r[i] == '#') wide[i + 1] = '#';
                    r = wide;
                }
            bitmap_mask(m, rows, pen, y, sx, sy, bevel);
        }
        // Advances for every character, drawn or not, so the pen stays in step with
        // text_mask_width.
        pen += advance;
    }
    return text_mask_width(s, sx, gap, bold);
}

void text_over(Canvas& c, int x, int y, const std::string& s, int fg)
{
    for (std::size_t i = 0; i < s.size(); ++i) {
        int cx = x + static_cast<int>(i);
        // Takes the background from the canvas pixel at row 2*y + 1, through dim_of, so each
        // character keeps the picture's colour behind it.
        int bg = dim_of(pixel(c, cx, 2 * y + 1));
        // Spaces write nothing and leave the picture showing.
        if (s[i] == ' ') continue;
        put(c, cx, y, static_cast<std::uint8_t>(s[i]), attr_of(fg, bg));
    }
}

}  // namespace artgen
