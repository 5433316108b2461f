// The windowed text viewer: prose in an 11-row window under the faded-in viewer header,
// paged with the cursor keys.  Article 99 is the built-in roster screen.
#include "app/screens.h"
#include "articles/article_rows.h"
#include "articles/articles.h"
#include "effects/effects.h"
#include "platform/services.h"

namespace {

constexpr std::uint32_t kWindowRows = 11;
constexpr std::uint8_t kWindowTop = 13;     // screen row of the window's first line
constexpr std::uint8_t kWindowBottom = 23;  // its last line
constexpr std::uint8_t kUpScrollBottom = 24;
constexpr std::uint32_t kWindowOffset = kWindowTop * kRowBytes;  // 2080

void redraw(std::uint32_t top)
{
    wait_retrace();
    far_copy(text_buffer + kWindowOffset, article_row(top), kWindowRows * kRowBytes);
}

std::int16_t show_roster()
{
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
    if (n == kRosterArticle) return show_roster();

    std::uint32_t rows = load_article(n);
    if (rows == 0) return 0;
    std::uint32_t last = rows - 1;
    std::uint32_t top = 0;
    // An article shorter than the window shows what it has and does not page.
    std::uint32_t end = last >= kWindowRows - 1 ? last - (kWindowRows - 1) : 0;

    fade_out(0);
    wait_retrace();
    far_copy(text_buffer, viewer_header, kViewerHeaderBytes);
    fade_in(5);

    for (;;) {
        redraw(top);
        for (;;) {
            std::uint8_t key = key_read();
            if (key == 13 || key == 27) return 0;
            if (key != 0 || last <= kWindowRows - 1) continue;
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
                for (std::uint32_t step = 0; step < kWindowRows && top < end; ++step) {
                    vid_scroll_up(1, 0x00, kWindowTop, 0, kUpScrollBottom, 79);
                    write_article_row(kWindowBottom, top + kWindowRows);
                    ++top;
                }
            } else if (scan == 73) {
                for (std::uint32_t step = 0; step < kWindowRows && top > 0; ++step) {
                    vid_scroll_down(1, 0x00, kWindowTop, 0, kWindowBottom, 79);
                    write_article_row(kWindowTop, top - 1);
                    --top;
                }
            } else {
                continue;
            }
            break;
        }
    }
}
