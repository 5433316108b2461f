// SPDX-License-Identifier: BSD-2-Clause
// The full-screen art viewer: a piece rolls in from the bottom a row at a time, no faster than
// one row per 25 ms, a waiting key stops the roll, and the piece then pages in a 24-row window.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "common/screens.h"
#include "tests/articles/viewer_fixture.h"

namespace article_tests {
namespace {

constexpr int kPiece = 15;  // 61 rows, the shortest piece
constexpr int kWindowRows = 24;
constexpr int kBottom = 23;

class ArtViewer : public ViewerTest {
protected:
    int view(int article, const std::string& keys)
    {
        return run(keys, [article] { view_art_article(article); });
    }
    std::function<void()> piece() const
    {
        return [] { view_art_article(kPiece); };
    }
    long top(int article = kPiece) const { return window_top(text_buffer, 0, kWindowRows, article); }
};

TEST_F(ArtViewer, ScrollInRollsRowsUpFromTheBottomNoFasterThan25Ms)
{
    ASSERT_EQ(view(kPiece, ""), 3);
    std::set<long> seen;
    for (const CapturedFrame& f : log_.frames) {
        long k = article_row_at(f.cells, kBottom, kPiece);
        if (k < 0) continue;
        seen.insert(k);
        // Row k enters after k rows that each stood for 25 ms.
        EXPECT_GE(f.time, k * 25 * kMs) << "row " << k;
        // The rows above it are the ones that came in before it.
        for (long j = 1; j <= k && j <= kBottom; ++j)
            ASSERT_EQ(article_row_at(f.cells, kBottom - static_cast<int>(j), kPiece), k - j) << "row " << k;
    }
    EXPECT_EQ(seen.size(), 61u) << "every row is seen at the bottom on its way in";
    EXPECT_GE(platform::machine_now(), 61 * 25 * kMs);
    // A complete scroll-in leaves the last 24 rows, the same as End.
    EXPECT_EQ(top(), 37);
    EXPECT_TRUE(row_is_blank(text_buffer, 24));
}

TEST_F(ArtViewer, KeyWaitingAtTheStartStopsTheScrollInAfterOneRow)
{
    ASSERT_EQ(view(kPiece, "Esc"), -1);
    bool one_row_alone = false;
    for (const CapturedFrame& f : log_.frames) {
        for (int r = 0; r < 25; ++r)
            EXPECT_LT(article_row_at(f.cells, r, kPiece), kWindowRows) << "row " << r << " at " << f.time;
        if (article_row_at(f.cells, kBottom, kPiece) == 0 && row_is_blank(f.cells, kBottom - 1))
            one_row_alone = true;
    }
    EXPECT_TRUE(one_row_alone);
    EXPECT_EQ(top(), 0);
}

struct StopCase {
    long stopped_at;  // the row last drawn when the key came
    const char* key;
    long top;
    int exit_code;  // 3: the key was ignored and the script ran out; -1: the viewer returned
};

// The redraw after an interrupted scroll-in starts 24 rows above the row that had come in last.
TEST_F(ArtViewer, ScrollInStoppedAtARowRedrawsFromTwentyFourAboveIt)
{
    const StopCase cases[] = {
        {30, "a", 6, 3},  {23, "a", 0, 3},      {24, "a", 0, 3},
        {60, "a", 36, 3}, {30, "Enter", 6, -1},  // Enter stops the roll, the window is redrawn, and the viewer returns
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE("stopped at row " + std::to_string(c.stopped_at) + " by " + c.key);
        long ms = scroll_in_key_time_ms(piece(), kPiece, kBottom, c.stopped_at);
        ASSERT_EQ(view(kPiece, "wait:" + std::to_string(ms) + " " + c.key), c.exit_code);
        EXPECT_EQ(top(), c.top);
        EXPECT_TRUE(row_is_blank(text_buffer, 24));
    }
}

struct PagingCase {
    const char* keys;  // pressed at once: the first key stops the scroll-in at row 0
    long top;
};

TEST_F(ArtViewer, KeysMoveTheWindowWithinThePiece)
{
    const PagingCase cases[] = {
        {"PgDn", 24},     {"PgDn PgDn", 37},    {"PgDn PgDn PgDn", 37}, {"End", 37}, {"End Down", 37},
        {"End PgUp", 13}, {"End PgUp PgUp", 0}, {"End Home", 0},        {"Down", 1}, {"Down Up Up", 0},
        {"F2", 0},
    };
    for (const PagingCase& c : cases) {
        SCOPED_TRACE(c.keys);
        ASSERT_EQ(view(kPiece, c.keys), 3);
        EXPECT_EQ(top(), c.top);
        EXPECT_TRUE(row_is_blank(text_buffer, 24));
    }
}

TEST_F(ArtViewer, PagingShowsEachLineOnTheWay)
{
    ASSERT_EQ(view(kPiece, "wait:3000 Home wait:1000 PgDn wait:1000 PgUp"), 3);
    bool between_down = false, between_up = false;
    for (const CapturedFrame& f : log_.frames) {
        if (f.time < 3000 * kMs) continue;
        long t = inner_window_top(f.cells, 0, kWindowRows, kPiece);
        EXPECT_GE(t, 0) << "frame at " << f.time;
        if (t > 0 && t < 24) (f.time < 5000 * kMs ? between_down : between_up) = true;
    }
    EXPECT_TRUE(between_down);
    EXPECT_TRUE(between_up);
    EXPECT_EQ(top(), 0);
}

struct RedrawCase {
    const char* keys;  // after a complete scroll-in, which leaves the window at its end
    bool redraws;
};

TEST_F(ArtViewer, OnlyThePagingKeysRedraw)
{
    const RedrawCase cases[] = {
        {"wait:3000 a", false},
        {"wait:3000 F2", false},
        {"wait:3000 Down", true},
        {"wait:3000 End", true},
    };
    for (const RedrawCase& c : cases) {
        SCOPED_TRACE(c.keys);
        ASSERT_EQ(view(kPiece, c.keys), 3);
        if (c.redraws)
            EXPECT_GT(platform::machine_now(), 3000 * kMs);
        else
            EXPECT_EQ(platform::machine_now(), 3000 * kMs);
        EXPECT_EQ(top(), 37);
    }
}

TEST_F(ArtViewer, NotesOpenInTheTextViewer)
{
    ASSERT_EQ(view(4, ""), 3);
    EXPECT_EQ(std::memcmp(text_buffer, viewer_header, kViewerHeaderBytes), 0);
    EXPECT_EQ(window_top(text_buffer, 13, 11, 4), 0);
}

TEST_F(ArtViewer, TallPieceOpensOnFiftyRows)
{
    ASSERT_EQ(view(17, ""), 3);
    ASSERT_FALSE(log_.frames.empty());
    EXPECT_EQ(log_.frames.back().rows, 50);
    EXPECT_EQ(window_top(text_buffer, 0, 49, 17), 149);
}

}  // namespace
}  // namespace article_tests
