// SPDX-License-Identifier: BSD-2-Clause
// The menu screens: a backdrop picture under the fixed menu bar, with the magazine's mark and
// a reminder that F1 cycles the backdrops.
#include <cstring>

#include "backdrops.h"
#include "screens.h"

namespace {

// Row 1 of every menu background: the four titles, first letter white, last dark grey,
// the rest light grey; every other cell a blank on black, the marker columns included.
void menu_bar(Canvas& s)
{
    struct Title {
        const char* text;
        int first_col;  // console column, from 1
    };
    static const Title kTitles[4] = {
        {"INFO./MISC.", 2}, {"TOP 20 ANSIS", 20}, {"ARTIST OF THE MONTH", 41}, {"INTERVIEWS", 69}};
    for (int c = 0; c < 80; ++c) put(s, c, 0, 0x20, 0x07);
    for (const Title& t : kTitles) {
        int n = static_cast<int>(std::strlen(t.text));
        for (int i = 0; i < n; ++i)
            put(s, t.first_col - 1 + i, 0, static_cast<std::uint8_t>(t.text[i]),
                i == 0       ? 0x0F
                : i == n - 1 ? 0x08
                             : 0x07);
    }
}

// 5x5 pixel letters for the mark.
static const char* const kSmall[5][5] = {
    {".###.", "#...#", "#...#", "#..#.", ".##.#"}, {"#...#", "#...#", "#...#", "#...#", ".###."},
    {".###.", "#...#", "#...#", "#...#", ".###."}, {"####.", "#...#", "####.", "#..#.", "#...#"},
    {"#...#", "#...#", "#...#", ".#.#.", "..#.."},
};

}  // namespace

void small_mark(Canvas& s, int col, int row, const int* colours)
{
    for (int l = 0; l < 5; ++l)
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                if (kSmall[l][y][x] == '#') plot(s, col + l * 6 + x, row * 2 + y, colours[y]);
}

Canvas menu_background(int variant)
{
    Canvas s = make_canvas(kTextRows, Fold::kPlain);
    switch (variant) {
    case 0: draw_skyline(s); break;
    case 1: draw_seaside(s); break;
    default: draw_circuit(s); break;
    }
    menu_bar(s);
    return s;
}
