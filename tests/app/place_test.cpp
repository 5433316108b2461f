// SPDX-License-Identifier: BSD-2-Clause
// The reader says where it is: the display hears each place once, in order, as the keys take
// the reader through the title, the menus, an article paged down, the roster, an art piece and
// the farewell; and each frame carries the place it shows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/lifecycle.h"
#include "articles/article_table.h"
#include "common/screens.h"
#include "platform/pc/place.h"
#include "tests/support/test_machine.h"

namespace {

using platform::Place;
using testing_support::FrameLog;

// The last frame presented at a place, or null.
const testing_support::CapturedFrame* last_at(const FrameLog& log, const Place& place)
{
    const testing_support::CapturedFrame* found = nullptr;
    for (const auto& f : log.frames)
        if (f.place == place) found = &f;
    return found;
}

TEST(ReaderPlace, TheDisplayHearsEachPlaceInTurnAndFramesCarryIt)
{
    testing_support::DataDir data(testing_support::labelled_data_file());
    FrameLog log;
    // Article 2 (prose) paged down once, the roster left by Enter, article 5 (art) left at
    // once, then Esc at the menu.
    testing_support::start_machine(
        {"wait:100 Enter Down Enter wait:2000 PgDn wait:500 Esc Down Down Enter wait:2000 Enter "
         "Right Down Enter wait:500 Esc wait:500 Esc",
         platform::kDefaultFreeMemory, &log});
    ASSERT_EQ(testing_support::run_until_exit([] { quorv_main(); }), -1);

    std::vector<Place> want = {Place::title(), Place::at_menu(1, 1), Place::at_menu(1, 2),
                               Place::in_article(2, 0)};
    for (std::uint32_t row = 1; row <= 11; ++row) want.push_back(Place::in_article(2, row));
    for (const Place& p : {Place::at_menu(1, 2), Place::at_menu(1, 3), Place::at_menu(1, 4), Place::roster(),
                           Place::at_menu(1, 4), Place::at_menu(2, 1), Place::at_menu(2, 2),
                           Place::in_article(5, 0), Place::at_menu(2, 2), Place::farewell()})
        want.push_back(p);
    std::vector<std::string> heard, wanted;
    for (const Place& p : log.places) heard.push_back(platform::place_text(p));
    for (const Place& p : want) wanted.push_back(platform::place_text(p));
    EXPECT_EQ(heard, wanted);

    // The window's top row at rest after PgDn is the article's row 11 (article 2 starts at
    // the file's row 50).
    const auto* paged = last_at(log, Place::in_article(2, 11));
    ASSERT_NE(paged, nullptr);
    EXPECT_EQ(testing_support::row_label(paged->cells + 13 * kRowBytes), article_table.start_row[1] + 11);
    const auto* roster = last_at(log, Place::roster());
    ASSERT_NE(roster, nullptr);
    EXPECT_EQ(std::memcmp(roster->cells, roster_screen, kScreenBytes), 0);
    const auto* menu = last_at(log, Place::at_menu(2, 2));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->ch(0, 18), 0x10);  // the second menu's marker
    EXPECT_EQ(log.frames.front().place, Place::title());
    EXPECT_EQ(log.frames.back().place, Place::farewell());
}

}  // namespace
