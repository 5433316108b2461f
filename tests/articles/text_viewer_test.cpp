// SPDX-License-Identifier: BSD-2-Clause
// The windowed text viewer: prose in screen rows 13-23 under the faded-in header, paged with
// Home, End, the arrows, PgUp and PgDn; the roster screen for article 99.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/screens.h"
#include "tests/articles/viewer_fixture.h"

namespace article_tests {
namespace {

constexpr int kWindowFirst = 13;
constexpr int kWindowRows = 11;

class TextViewer : public ViewerTest {
protected:
    int view(int article, const std::string& keys)
    {
        return run(keys, [article] { view_text_article(article); });
    }

    long top() const { return window_top(text_buffer, kWindowFirst, kWindowRows, article_); }

    int article_ = 1;
};

TEST_F(TextViewer, OpensWithTheHeaderFadedInAndTheFirstElevenRows)
{
    article_ = 1;
    ASSERT_EQ(view(1, ""), 3);
    EXPECT_EQ(std::memcmp(text_buffer, viewer_header, kViewerHeaderBytes), 0);
    // Only the header's 12 rows are copied: the gap below it stays blank.
    EXPECT_TRUE(row_is_blank(text_buffer, 12));
    EXPECT_EQ(top(), 0);
    EXPECT_TRUE(row_is_blank(text_buffer, 24));

    // The header comes up through a fade from black, on its own; the text follows at full colour.
    bool header_on_black = false;
    for (const CapturedFrame& f : log_.frames) {
        bool header = std::memcmp(f.cells, viewer_header, kViewerHeaderBytes) == 0;
        if (header && palette_is_black(f)) header_on_black = true;
        if (!palette_is(f, kStandardPalette)) {
            EXPECT_EQ(window_top(f.cells, kWindowFirst, kWindowRows, 1), -1)
                << "text shown during the fade at " << f.time;
        }
    }
    EXPECT_TRUE(header_on_black);
    ASSERT_FALSE(log_.frames.empty());
    EXPECT_TRUE(palette_is(log_.frames.back(), kStandardPalette));
}

struct PagingCase {
    int article;
    const char* keys;
    long top;
};

TEST_F(TextViewer, KeysMoveTheWindowWithinTheArticle)
{
    const PagingCase cases[] = {
        // 16 rows: the window ends at top row 5.
        {4, "End", 5},
        {4, "PgDn", 5},
        {4, "Down Down Down Down Down", 5},
        {4, "Down Down Down Down Down Down", 5},
        {4, "End PgUp", 0},
        {4, "End Up", 4},
        {4, "PgDn Home", 0},
        {4, "Up", 0},
        // 50 rows: the window ends at top row 39.
        {1, "End", 39},
        {1, "PgDn", 11},
        {1, "PgDn PgDn PgDn PgDn", 39},
        {1, "End PgUp", 28},
        {1, "End PgUp PgUp PgUp PgUp", 0},
        {1, "PgDn Down Up Up", 10},
        // 11 rows fill the window: nothing moves.
        {25, "End", 0},
        {25, "PgDn", 0},
        {25, "Down", 0},
    };
    for (const PagingCase& c : cases) {
        SCOPED_TRACE(std::string("article ") + std::to_string(c.article) + ": " + c.keys);
        article_ = c.article;
        ASSERT_EQ(view(c.article, c.keys), 3);
        EXPECT_EQ(top(), c.top);
        EXPECT_EQ(std::memcmp(text_buffer, viewer_header, kViewerHeaderBytes), 0);
        EXPECT_TRUE(row_is_blank(text_buffer, 12));
        EXPECT_TRUE(row_is_blank(text_buffer, 24));
    }
}

// PgDn and PgUp move the window a line at a time, and every frame on the way shows a window of
// consecutive rows (the edge row being written aside).
TEST_F(TextViewer, PagingShowsEachLineOnTheWay)
{
    article_ = 1;
    ASSERT_EQ(view(1, "wait:3000 PgDn wait:1000 PgUp"), 3);
    bool between_down = false, between_up = false;
    for (const CapturedFrame& f : log_.frames) {
        if (f.time < 3000 * kMs) continue;
        long t = inner_window_top(f.cells, kWindowFirst, kWindowRows, 1);
        EXPECT_GE(t, 0) << "frame at " << f.time;
        if (t > 0 && t < 11) (f.time < 4000 * kMs ? between_down : between_up) = true;
    }
    EXPECT_TRUE(between_down);
    EXPECT_TRUE(between_up);
    EXPECT_EQ(top(), 0);
}

struct RedrawCase {
    int article;
    const char* keys;  // the last key is pressed at 3 s
    bool redraws;
    long top;
};

// A redraw waits for the retrace, so the clock has moved past the last key when the script
// runs out; a key that is ignored leaves the clock exactly at that key.
TEST_F(TextViewer, OnlyTheSixPagingKeysRedraw)
{
    const RedrawCase cases[] = {
        {1, "wait:3000 a", false, 0},
        {1, "wait:3000 Space", false, 0},
        {1, "wait:3000 F2", false, 0},
        {1, "wait:3000 Ins", false, 0},
        {1, "wait:3000 Up", true, 0},
        {1, "wait:3000 Home", true, 0},
        {1, "End wait:3000 Down", true, 39},
        {1, "End wait:3000 End", true, 39},
        // An article that fills the window takes the 0 of an extended key alone, and its scan
        // code then counts as an ordinary key.
        {25, "wait:3000 End", false, 0},
        {25, "wait:3000 Down", false, 0},
    };
    for (const RedrawCase& c : cases) {
        SCOPED_TRACE(std::string("article ") + std::to_string(c.article) + ": " + c.keys);
        article_ = c.article;
        ASSERT_EQ(view(c.article, c.keys), 3);
        if (c.redraws)
            EXPECT_GT(platform::machine_now(), 3000 * kMs);
        else
            EXPECT_EQ(platform::machine_now(), 3000 * kMs);
        EXPECT_EQ(top(), c.top);
    }
}

struct LeadZeroCase {
    int article;
    const char* keys;
    int exit_code;  // -1: the viewer returned
};

TEST_F(TextViewer, ShortArticleReadsTheScanCodeAsAnOrdinaryKey)
{
    const LeadZeroCase cases[] = {
        {25, "code:0 code:13", -1},                            // the 13 after the 0 is Enter
        {25, "code:0 Esc", -1},     {1, "code:0 code:13", 3},  // a long article takes 13 as a scan code and ignores it
        {1, "code:0 code:27", 3},   {1, "Enter", -1},         {1, "Esc", -1},
    };
    for (const LeadZeroCase& c : cases) {
        SCOPED_TRACE(std::string("article ") + std::to_string(c.article) + ": " + c.keys);
        EXPECT_EQ(view(c.article, c.keys), c.exit_code);
    }
}

TEST_F(TextViewer, RosterFadesInAndTakesOneKeyLeavingTheScanCodeQueued)
{
    ASSERT_EQ(view(kRosterArticle, "F1"), -1);
    EXPECT_EQ(std::memcmp(text_buffer, roster_screen, kScreenBytes), 0);
    ASSERT_EQ(testing_support::queued_codes().size(), 1u);
    EXPECT_EQ(testing_support::queued_codes().front(), 59);

    platform::Nanos roster_black = -1, roster_full = -1;
    for (const CapturedFrame& f : log_.frames) {
        if (std::memcmp(f.cells, roster_screen, kScreenBytes) != 0) continue;
        if (roster_black < 0 && palette_is_black(f)) roster_black = f.time;
        if (roster_full < 0 && palette_is(f, kStandardPalette)) roster_full = f.time;
    }
    ASSERT_GE(roster_black, 0) << "the roster never stood on a black palette";
    ASSERT_GE(roster_full, 0);
    // 63 steps of 5 ms.
    EXPECT_GE(roster_full - roster_black, 300 * kMs);
}

TEST_F(TextViewer, RosterEndsOnAnyOrdinaryKey)
{
    ASSERT_EQ(view(kRosterArticle, "a b"), -1);
    ASSERT_EQ(testing_support::queued_codes().size(), 1u);
    EXPECT_EQ(testing_support::queued_codes().front(), 'b');
}

}  // namespace
}  // namespace article_tests
