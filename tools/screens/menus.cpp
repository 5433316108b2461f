// SPDX-License-Identifier: BSD-2-Clause
// The menu screens: a backdrop picture under the fixed menu bar, with the magazine's mark and
// a reminder that F1 cycles the backdrops.
#include <cstring>

#include "backdrops.h"
#include "issue/issue.h"
#include "screens.h"

namespace {

// Row 1 of every menu background: the magazine's menu bar.
void menu_bar(Canvas& s)
{
    std::uint8_t row[issue::kBarColumns * 2];
    issue::draw_menu_bar(issue::magazine(), row);
    for (int c = 0; c < issue::kBarColumns; ++c) put(s, c, 0, row[c * 2], row[c * 2 + 1]);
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
