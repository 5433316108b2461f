// SPDX-License-Identifier: BSD-2-Clause
// The menu screens: a backdrop picture under the fixed menu bar, with the magazine's mark and
// a reminder that F1 cycles the backdrops.
#include <cstring>

#include "backdrops.h"
#include "issue/issue.h"
#include "screens.h"

namespace {

// Row 1 of every menu background: the issue's titles where it puts them, first letter
// white, last dark grey, the rest light grey; every other cell a blank on black, the marker
// columns included.
void menu_bar(Canvas& s)
{
    for (int c = 0; c < 80; ++c) put(s, c, 0, 0x20, 0x07);
    for (const issue::Menu& t : issue::magazine().menus) {
        int n = static_cast<int>(t.title.size());
        for (int i = 0; i < n; ++i)
            put(s, t.column - 1 + i, 0, static_cast<std::uint8_t>(t.title[i]),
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
