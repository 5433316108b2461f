// SPDX-License-Identifier: BSD-2-Clause
// The windowed text viewer: prose in an 11-row window under the faded-in viewer header,
// paged with the cursor keys.  The roster screen (article 99) it shows as it is.
#include "articles/articles.h"
#include "articles/pager.h"
#include "common/screens.h"
#include "effects/effects.h"
#include "platform/pc/services.h"

namespace {

// Rows 13-23 under the header; the upward scroll takes in the blank row 24.  An article no
// longer than the window leaves an extended key's scan code to be read as a key.
constexpr PagerWindow kTextWindow = {13, 11, 24, 23, true};

std::int16_t show_roster()
{
    set_place(platform::Place::roster());
    con_clear();
    fade_out(0);
    wait_retrace();
    far_copy(text_buffer, roster_screen, kScreenBytes);
    fade_in(5);
    key_read();  // any key ends it; an extended key's scan code stays queued for the menu
    return 0;
}

}  // namespace

std::int16_t view_text_article(int n)
{
    if (viewer_handed(kTextViewer, n) == kRosterScreen) return show_roster();

    set_place(platform::Place::in_article(n, 0));
    std::uint32_t rows = load_article(n);
    if (rows == 0) return 0;

    fade_out(0);
    wait_retrace();
    far_copy(text_buffer, viewer_header, kViewerHeaderBytes);
    fade_in(5);
    page_article(kTextWindow, n, 0, rows);
    return 0;
}
