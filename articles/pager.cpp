// SPDX-License-Identifier: BSD-2-Clause
// The viewers' paging: Home and End jump, Up and Down move a line, PgUp and PgDn move up to
// a window's height one BIOS line step at a time, showing every line on the way; after each
// of them the window is redrawn whole.  Enter and Esc leave; other keys are ignored.
#include "articles/pager.h"

#include "articles/article_rows.h"
#include "effects/effects.h"
#include "platform/pc/key_codes.h"
#include "platform/pc/services.h"
#include "platform/pc/text_mode.h"

namespace {

void redraw(const PagerWindow& w, std::uint32_t top)
{
    wait_retrace();
    far_copy(text_buffer + w.first_row * kRowBytes, article_row(top), w.rows * kRowBytes);
}

}  // namespace

std::uint8_t page_article(const PagerWindow& w, int n, std::uint32_t top, std::uint32_t rows, bool pans,
                          std::uint32_t* top_out)
{
    std::uint32_t last = rows - 1;
    auto bottom = static_cast<std::uint8_t>(w.first_row + w.rows - 1);  // the window's last screen row
    // The top row that ends the window at the article's last row; an article shorter than
    // the window shows what it has and does not page.
    std::uint32_t end = last >= w.rows - 1 ? last - (w.rows - 1) : 0;

    for (;;) {
        set_place(platform::Place::in_article(n, top));
        redraw(w, top);
        for (;;) {
            std::uint8_t key = key_read();
            if (top_out) *top_out = top;
            if (key == kKeyEnter || key == kKeyEsc) return 0;
            if (pans && (key == 'b' || key == 'B')) return 'b';
            if (key != kKeyExtended) continue;
            if (w.short_ignores_keys && last <= w.rows - 1) continue;  // the scan code is read as a key
            std::uint8_t scan = key_read();
            if (pans && (scan == kScanLeft || scan == kScanRight)) return scan;
            if (scan == kScanHome) {
                top = 0;
            } else if (scan == kScanEnd) {
                top = end;
            } else if (scan == kScanDown) {
                if (top < end) ++top;
            } else if (scan == kScanUp) {
                if (top > 0) --top;
            } else if (scan == kScanPgDn) {
                for (std::uint32_t step = 0; step < w.rows && top < end; ++step) {
                    set_place(platform::Place::in_article(n, top + 1));
                    vid_scroll_up(1, 0x00, w.first_row, 0, w.up_bottom, kLastColumn);
                    write_article_row(bottom, top + w.rows);
                    ++top;
                }
            } else if (scan == kScanPgUp) {
                for (std::uint32_t step = 0; step < w.rows && top > 0; ++step) {
                    set_place(platform::Place::in_article(n, top - 1));
                    vid_scroll_down(1, 0x00, w.first_row, 0, w.down_bottom, kLastColumn);
                    write_article_row(w.first_row, top - 1);
                    --top;
                }
            } else {
                continue;
            }
            break;
        }
    }
}
