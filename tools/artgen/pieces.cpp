// SPDX-License-Identifier: BSD-2-Clause
// The top-20 list: which function draws the source of which article.  The issue says the
// rest: each piece's label, and the rows it is drawn for.
#include "tools/artgen/pieces.h"

namespace artgen {

// clang-format off
const Piece kPieces[] = {
    {"05.bin", draw_lune},  {"06.bin", draw_orbt},  {"07.bin", draw_rl7},   {"08.bin", draw_fenk},
    {"09.bin", draw_plt},   {"10.bin", draw_mur},   {"11.bin", draw_wolk},  {"12.bin", draw_hrb},
    {"13.bin", draw_kz},    {"14.bin", draw_vor},   {"15.bin", draw_plank}, {"16.bin", draw_miv},
    {"17.bin", draw_bloq},  {"18.bin", draw_wn},    {"19.bin", draw_qo},    {"20.bin", draw_mirk},
    {"21.bin", draw_ruzl},  {"22.bin", draw_vol},   {"23.bin", draw_nor},   {"24.bin", draw_teph},
};
// clang-format on

const int kPieceCount = static_cast<int>(sizeof kPieces / sizeof kPieces[0]);

}  // namespace artgen
