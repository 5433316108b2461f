// SPDX-License-Identifier: BSD-2-Clause
// The tall art viewer: the 198-row piece on an 80x50 display in a 49-row window, the bottom
// screen row never touched, and 80x25 with a hidden cursor again on leaving.
#include <gtest/gtest.h>

#include <string>

#include "tests/articles/viewer_fixture.h"

namespace article_tests {
namespace {

constexpr int kTall = 17;
constexpr int kWindowRows = 49;

class TallViewer : public ViewerTest {
protected:
    int view(const std::string& keys)
    {
        return run(keys, [] { view_tall_art_article(kTall); });
    }
    long top() const { return window_top(text_buffer, 0, kWindowRows, kTall); }

    // Screen row 49 is outside every scroll region and every copy: blank in every frame.
    void expect_bottom_row_blank_throughout() const
    {
        for (const CapturedFrame& f : log_.frames) {
            if (f.rows != 50) continue;
            for (int c = 0; c < 80; ++c) {
                ASSERT_EQ(f.ch(49, c), 0x20) << "column " << c << " at " << f.time;
                ASSERT_EQ(f.attr(49, c), 0x07) << "column " << c << " at " << f.time;
            }
        }
    }
};

TEST_F(TallViewer, ShowsOnFiftyRowsAndLeavesEightyByTwentyFiveWithHiddenCursor)
{
    // The scroll-in takes more than 198 x 25 ms; Esc comes after it.
    ASSERT_EQ(view("wait:9000 Esc"), -1);
    platform::machine_advance(3 * platform::kFrameNs);

    bool tall_seen = false;
    const CapturedFrame* before_esc = nullptr;
    for (const CapturedFrame& f : log_.frames) {
        if (f.time < 9000 * kMs) {
            if (f.rows == 50) tall_seen = true;
            if (tall_seen) {
                EXPECT_EQ(f.rows, 50) << "at " << f.time;
                EXPECT_FALSE(f.cursor_visible) << "at " << f.time;
                before_esc = &f;
            }
        }
    }
    ASSERT_TRUE(tall_seen);
    ASSERT_NE(before_esc, nullptr);
    // The complete scroll-in leaves the last 49 rows.
    EXPECT_EQ(window_top(before_esc->cells, 0, kWindowRows, kTall), 149);
    expect_bottom_row_blank_throughout();

    const CapturedFrame& after = log_.frames.back();
    EXPECT_EQ(after.rows, 25);
    EXPECT_FALSE(after.cursor_visible);
    for (int r = 0; r < 25; ++r) EXPECT_TRUE(row_is_blank(after.cells, r)) << "row " << r;
}

struct PagingCase {
    const char* keys;  // pressed at once: the first key stops the scroll-in at row 0
    long top;
};

TEST_F(TallViewer, PageDownMovesFortyNineRowsAtATimeToTheEnd)
{
    const PagingCase cases[] = {
        {"PgDn", 49},
        {"PgDn PgDn", 98},
        {"PgDn PgDn PgDn", 147},
        {"PgDn PgDn PgDn PgDn", 149},
        {"PgDn PgDn PgDn PgDn PgDn", 149},
        {"PgDn PgDn PgDn PgDn Down", 149},
        {"End", 149},
        {"End PgUp", 100},
        {"End Home", 0},
        {"Down Down Up", 1},
    };
    for (const PagingCase& c : cases) {
        SCOPED_TRACE(c.keys);
        ASSERT_EQ(view(c.keys), 3);
        EXPECT_EQ(top(), c.top);
        ASSERT_FALSE(log_.frames.empty());
        EXPECT_EQ(log_.frames.back().rows, 50);
        expect_bottom_row_blank_throughout();
    }
}

struct StopCase {
    long stopped_at;
    long top;
};

TEST_F(TallViewer, ScrollInStoppedAtARowRedrawsFromFortyNineAboveIt)
{
    const StopCase cases[] = {{60, 11}, {48, 0}, {49, 0}};
    auto tall = [] { view_tall_art_article(kTall); };
    for (const StopCase& c : cases) {
        SCOPED_TRACE("stopped at row " + std::to_string(c.stopped_at));
        long ms = scroll_in_key_time_ms(tall, kTall, 48, c.stopped_at);
        ASSERT_EQ(view("wait:" + std::to_string(ms) + " a"), 3);
        EXPECT_EQ(top(), c.top);
    }
}

}  // namespace
}  // namespace article_tests
