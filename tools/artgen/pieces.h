// SPDX-License-Identifier: BSD-2-Clause
// The twenty pieces of the top-20 list, each drawn by its own function, and the list that
// ties them to the sources the magazine's issue names.
#pragma once

#include "tools/draw/draw.h"

namespace artgen {

using namespace draw;

struct Piece {
    const char* source;  // the source of the article it is
    void (*draw)(Canvas& c);
};

extern const Piece kPieces[];
extern const int kPieceCount;

void draw_lune(Canvas& c);   // 05 moon over a lake
void draw_orbt(Canvas& c);   // 06 ringed planet
void draw_rl7(Canvas& c);    // 07 rally car
void draw_fenk(Canvas& c);   // 08 fennec fox
void draw_plt(Canvas& c);    // 09 plate of tiles
void draw_mur(Canvas& c);    // 10 mural
void draw_wolk(Canvas& c);   // 11 clouds
void draw_hrb(Canvas& c);    // 12 harbour at night
void draw_kz(Canvas& c);     // 13 chrome logo
void draw_vor(Canvas& c);    // 14 vortex
void draw_plank(Canvas& c);  // 15 pier
void draw_miv(Canvas& c);    // 16 skull and flowers
void draw_bloq(Canvas& c);   // 17 tower of blocks, for the 80x50 screen
void draw_wn(Canvas& c);     // 18 wind-swept tree
void draw_qo(Canvas& c);     // 19 diver and fish
void draw_mirk(Canvas& c);   // 20 swamp and heron
void draw_ruzl(Canvas& c);   // 21 ruined temple
void draw_vol(Canvas& c);    // 22 volcano
void draw_nor(Canvas& c);    // 23 fjord and aurora
void draw_teph(Canvas& c);   // 24 stained-glass window

}  // namespace artgen
