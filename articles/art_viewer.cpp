// The full-screen art viewer: a piece rolls onto the screen a line every 25 ms, then pages
// in a 24-row window.  The notes go to the text viewer, the tall piece to the 80x50 viewer.
#include "articles/article_rows.h"
#include "articles/art_view.h"
#include "articles/articles.h"
#include "effects/effects.h"
#include "platform/services.h"

namespace {

constexpr int kNotesArticle = 4;
constexpr int kTallArticle = 17;
constexpr ArtWindow kFullScreen = {24, 24, 23};
constexpr std::uint16_t kScrollInDelayMs = 25;

}  // namespace

void show_art(int n, const ArtWindow& w)
{
    std::uint32_t rows = load_article(n);
    if (rows == 0) return;
    std::uint32_t last = rows - 1;
    auto bottom = static_cast<std::uint8_t>(w.rows - 1);  // the window's last screen row
    // A piece shorter than the window shows what it has and does not page.
    std::uint32_t end = last >= w.rows - 1 ? last - (w.rows - 1) : 0;

    // Scroll-in: each row enters at the bottom of the window; a waiting key stops it.
    std::uint32_t top = 0;
    while (top < rows) {
        vid_scroll_up(1, 0x00, 0, 0, w.up_bottom, 79);
        far_copy(text_buffer + bottom * kRowBytes, article_row(top), kRowBytes);
        delay_ms(kScrollInDelayMs);
        if (key_ready()) break;
        ++top;
    }
    top = top >= w.rows ? top - w.rows : 0;

    for (;;) {
        wait_retrace();
        far_copy(text_buffer, article_row(top), w.rows * kRowBytes);
        for (;;) {
            std::uint8_t key = key_read();
            if (key == 13 || key == 27) return;
            if (key != 0) continue;
            std::uint8_t scan = key_read();
            if (scan == 71) {
                top = 0;
            } else if (scan == 79) {
                top = end;
            } else if (scan == 80) {
                if (top < end) ++top;
            } else if (scan == 72) {
                if (top > 0) --top;
            } else if (scan == 81) {
                for (std::uint32_t step = 0; step < w.rows && top < end; ++step) {
                    vid_scroll_up(1, 0x00, 0, 0, w.up_bottom, 79);
                    write_article_row(bottom, top + w.rows);
                    ++top;
                }
            } else if (scan == 73) {
                for (std::uint32_t step = 0; step < w.rows && top > 0; ++step) {
                    vid_scroll_down(1, 0x00, 0, 0, w.down_bottom, 79);
                    write_article_row(0, top - 1);
                    --top;
                }
            } else {
                continue;
            }
            break;
        }
    }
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
