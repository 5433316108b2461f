// SPDX-License-Identifier: BSD-2-Clause
// The roll-in of an art piece: each row enters at the bottom of the window a line every
// 25 ms, then the piece is paged.
#include "articles/roll_in.h"

#include "articles/article_rows.h"
#include "articles/articles.h"
#include "platform/pc/services.h"

namespace {
constexpr std::uint16_t kScrollInDelayMs = 25;
}  // namespace

namespace {

// Scroll-in: each row enters at the bottom of the window; a waiting key stops it and stays
// queued for the pager.  Returns the row on top of the window where it stopped.
std::uint32_t roll_in(const PagerWindow& w, std::uint32_t rows)
{
    auto bottom = static_cast<std::uint8_t>(w.rows - 1);  // the window's last screen row
    std::uint32_t top = 0;
    while (top < rows) {
        vid_scroll_up(1, 0x00, 0, 0, w.up_bottom, kLastColumn);
        far_copy(text_buffer + bottom * kRowBytes, article_row(top), kRowBytes);
        delay_ms(kScrollInDelayMs);
        if (key_ready()) break;
        ++top;
    }
    return top >= w.rows ? top - w.rows : 0;
}

}  // namespace

void show_art(int n, const PagerWindow& w)
{
    set_place(platform::Place::in_article(n, 0));
    std::uint32_t rows = load_article(n);
    if (rows == 0) return;
    page_article(w, n, roll_in(w, rows), rows);
}

std::uint8_t show_art_strip(int n, const PagerWindow& w, std::uint32_t* top, bool roll,
                            const std::function<void(int)>& after_load)
{
    set_place(platform::Place::in_article(n, *top));
    std::uint32_t rows = load_article(n);
    if (rows == 0) return 0;
    after_load(n);
    if (roll) *top = roll_in(w, rows);
    if (*top >= rows) *top = rows - 1;
    return page_article(w, n, *top, rows, true, top);
}
