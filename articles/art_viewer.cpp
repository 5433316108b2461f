// SPDX-License-Identifier: BSD-2-Clause
// The full-screen art viewer: a piece rolls onto the screen a line every 25 ms, then pages
// in a 24-row window.  The notes go to the text viewer, the tall piece to the 80x50 viewer.
#include "articles/art_view.h"

#include "articles/article_rows.h"
#include "articles/articles.h"
#include "platform/pc/services.h"

namespace {

constexpr int kNotesArticle = 4;
constexpr int kTallArticle = 17;
// Rows 0-23; the upward scroll takes in the blank row 24.
constexpr PagerWindow kFullScreen = {0, 24, 24, 23, false};
constexpr std::uint16_t kScrollInDelayMs = 25;

}  // namespace

void show_art(int n, const PagerWindow& w)
{
    std::uint32_t rows = load_article(n);
    if (rows == 0) return;
    auto bottom = static_cast<std::uint8_t>(w.rows - 1);  // the window's last screen row

    // Scroll-in: each row enters at the bottom of the window; a waiting key stops it and
    // stays queued for the pager.
    std::uint32_t top = 0;
    while (top < rows) {
        vid_scroll_up(1, 0x00, 0, 0, w.up_bottom, 79);
        far_copy(text_buffer + bottom * kRowBytes, article_row(top), kRowBytes);
        delay_ms(kScrollInDelayMs);
        if (key_ready()) break;
        ++top;
    }
    top = top >= w.rows ? top - w.rows : 0;
    page_article(w, top, rows);
}

std::int16_t view_art_article(int n)
{
    if (n == kTallArticle) {
        view_tall_art_article(n);
        return 0;
    }
    if (n == kNotesArticle) {
        view_text_article(n);
        return 0;
    }
    show_art(n, kFullScreen);
    return 0;
}
