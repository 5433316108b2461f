// SPDX-License-Identifier: BSD-2-Clause
// The tall art viewer: the one piece drawn for 80x50 text, shown in a 49-row window on a
// VGA switched to 400 scan lines and the 8x8 font, and 80x25 again on leaving.
#include "articles/articles.h"
#include "articles/roll_in.h"
#include "platform/pc/services.h"

namespace {
// Rows 0-48; row 49 stays blank, no scroll reaches it.
constexpr PagerWindow kTallScreen = {0, 49, 48, 48, false};
}  // namespace

std::int16_t set_tall_mode()
{
    vid_set_page(0);
    vid_select_scan_lines(2);  // 400 scan lines, from the next mode set
    vid_set_mode(vid_get_mode());
    vid_load_rom_font_8x8(0);  // 8 scan lines a row: 50 rows
    con_cursor(0);             // the mode set showed the cursor again
    return 0;
}

std::int16_t view_tall_art_article(int n)
{
    set_place(platform::Place::in_article(n, 0));
    set_tall_mode();
    show_art(n, kTallScreen);
    vid_set_mode(3);
    con_cursor(0);
    return 0;
}
