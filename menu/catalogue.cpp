// SPDX-License-Identifier: BSD-2-Clause
// The menu catalogue: item counts, the article each item opens, and the item labels.
#include <cstring>

#include "menu/menu.h"

const std::int16_t menu_item_count[10] = {4, 21, 1, 4, 0, 0, 0, 0, 0, 0};

namespace {

// Article numbers by item; entry 0 is never read; 99 is the roster screen.
const std::int16_t kArticlesMenu0[20] = {0, 1, 2, 3, 99};
const std::int16_t kArticlesMenu1[30] = {0,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                         14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
const std::int16_t kArticlesMenu2[10] = {0, 25};
const std::int16_t kArticlesMenu3[10] = {0, 26, 27, 28, 29};

// Each label fills its box's interior: a blank, the text, blanks to the width.
const char kLabelsMenu0[4][20] = {
    " E-Mags      ",
    " The Scene   ",
    " Scene dorks ",
    " Member List ",
};
const char kLabelsMenu1[21][22] = {
    " Top 20 Notes ", " QX-LUNE.ANS  ", " ZP-ORBT.ANS  ", " KV-RL7.ANS   ", " WU-FENK.ANS  ",
    " YO-PLT2.ANS  ", " EJ-MUR.ANS   ", " NX-WOLK.ANS  ", " NX-HRB.ANS   ", " OB-KZ.ANS    ",
    " QX-VOR.ANS   ", " UH-PLANK.ANS ", " UH-MIV3.ANS  ", " RC-BLOQ.ANS  ", " ZE-WN.ANS    ",
    " FA-QO.ANS    ", " JOV-MIRK.ANS ", " PI-RUZL.ANS  ", " XE-VOL4.ANS  ", " BU-NOR5.ANS  ",
    " CY-TEPH.ANS  ",
};
const char kLabelsMenu2[1][20] = {
    " QUORV ZEMP's pick ",
};
const char kLabelsMenu3[4][20] = {
    " Vexmoor       ",
    " Tarrow Blenks ",
    " Pellucid      ",
    " Drumhall      ",
};

}  // namespace

std::int16_t menu_article_number(int menu, int item)
{
    switch (menu) {
    case 0: return kArticlesMenu0[item];
    case 1: return kArticlesMenu1[item];
    case 2: return kArticlesMenu2[item];
    default: return kArticlesMenu3[item];
    }
}

const char* menu_label(int menu, int item)
{
    switch (menu) {
    case 0: return kLabelsMenu0[item - 1];
    case 1: return kLabelsMenu1[item - 1];
    case 2: return kLabelsMenu2[item - 1];
    default: return kLabelsMenu3[item - 1];
    }
}
