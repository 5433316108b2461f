// Not drawn yet: the piece is still blank.
#include "tools/artgen/pieces.h"

namespace artgen {

void draw_plt(Canvas&) {}

}  // namespace artgen
