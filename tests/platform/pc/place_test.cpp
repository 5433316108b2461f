// SPDX-License-Identifier: BSD-2-Clause
// A place as words and back: every kind round-trips, and parse_place takes nothing else.
#include <gtest/gtest.h>

#include "platform/pc/place.h"

namespace {

using platform::Place;

TEST(Place, EveryKindReadsBackFromItsWords)
{
    // Each Place is paired with its exact words; article 65535 row 65534 sits at the top of what
    // parse_place takes, since row 65535 is refused below.
    const struct {
        Place place;
        const char* text;
    } cases[] = {
        {Place{}, "none"},
        {Place::title(), "title"},
        {Place::at_menu(2, 15), "menu 2 item 15"},
        {Place::in_article(8, 0), "article 8 row 0"},
        {Place::in_article(65535, 65534), "article 65535 row 65534"},
        {Place::roster(), "roster"},
        {Place::farewell(), "farewell"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::place_text(c.place), c.text);
        // Seeded with title rather than none, so the none case proves parse_place writes the empty
        // Place instead of leaving read as it was.
        Place read = Place::title();
        ASSERT_TRUE(platform::parse_place(c.text, read));
        EXPECT_EQ(read, c.place);
    }
}

TEST(Place, AnythingElseIsNoPlace)
{
    // Refused: other case, stray or doubled spaces, missing parts, signs, leading zeros, a zero
    // menu, item or article, row 65535, numbers too long, and words of another kind.
    for (const char* text :
         {"", "Title", "title ", " title", "menu 2", "menu 2 item", "menu 0 item 1", "menu 1 item 0",
          "menu 1  item 2", "menu +1 item 2", "menu 01 item 2", "menu 1 item 65536", "article 8",
          "article 8 row -1", "article 0 row 3", "article 8 row 65535", "article 8 row 99999999999999999999",
          "row 3", "article 8 item 3"}) {
        SCOPED_TRACE(text);
        Place read = Place::title();
        EXPECT_FALSE(platform::parse_place(text, read));
    }
}

}  // namespace
