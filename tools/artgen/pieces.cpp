// SPDX-License-Identifier: BSD-2-Clause
// The top-20 list: which function draws which article, and the height each was drawn for.
#include "tools/artgen/pieces.h"

namespace artgen {

// clang-format off
const Piece kPieces[] = {
    {5, "QX-LUNE", 151, draw_lune},   {6, "ZP-ORBT", 119, draw_orbt},  {7, "KV-RL7", 163, draw_rl7},
    {8, "WU-FENK", 146, draw_fenk},   {9, "YO-PLT2", 104, draw_plt},   {10, "EJ-MUR", 199, draw_mur},
    {11, "NX-WOLK", 85, draw_wolk},   {12, "NX-HRB", 185, draw_hrb},   {13, "OB-KZ", 123, draw_kz},
    {14, "QX-VOR", 200, draw_vor},    {15, "UH-PLANK", 61, draw_plank}, {16, "UH-MIV3", 157, draw_miv},
    {17, "RC-BLOQ", 198, draw_bloq},  {18, "ZE-WN", 108, draw_wn},     {19, "FA-QO", 92, draw_qo},
    {20, "JOV-MIRK", 112, draw_mirk}, {21, "PI-RUZL", 139, draw_ruzl}, {22, "XE-VOL4", 138, draw_vol},
    {23, "BU-NOR5", 164, draw_nor},   {24, "CY-TEPH", 199, draw_teph},
};
// clang-format on

const int kPieceCount = static_cast<int>(sizeof kPieces / sizeof kPieces[0]);

}  // namespace artgen
