// SPDX-License-Identifier: BSD-2-Clause
// The menu controller driven by keys: which menu and item end up highlighted, which
// background is up, and what is redrawn.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/reader_state.h"
#include "common/screens.h"
#include "menu/menu.h"
#include "platform/pc/machine.h"
#include "platform/pc/services.h"
#include "tests/support/test_machine.h"

using namespace testing_support;

namespace {

const int kMarkerCol[4] = {0, 18, 39, 67};  // the right-pointing marker, columns from 0
const int kLabelCol[4] = {2, 18, 40, 62};

// Runs the menu over menu background 0 until the script runs out.
int run_menu_with(const std::string& keys, FrameLog* log = nullptr)
{
    start_machine({.keys = keys, .log = log});
    con_set_window(1, 1, 80, 25);
    std::memcpy(text_buffer, menu_background_0, kScreenBytes);
    return run_until_exit([] { run_menu(); });
}

int current_menu()
{
    int found = -1;
    for (int m = 0; m < 4; ++m)
        if (text_buffer[kMarkerCol[m] * 2] == 0x10) found = found < 0 ? m : 99;
    return found;
}

int highlighted_item(int menu)
{
    for (int item = 1; item <= menu_item_count(menu); ++item)
        if (screen_attr(item + 1, kLabelCol[menu]) == 0x5F) return item;
    return 0;
}

TEST(Menu, KeysMoveThroughMenusAndItems)
{
    struct Case {
        const char* keys;
        int menu, item, background;
    };
    const Case cases[] = {
        {"", 0, 1, 0},
        {"Up", 0, 4, 0},
        {"Down Down Down Down", 0, 1, 0},
        {"Right Up", 1, 21, 0},
        {"Right Down Down Down", 1, 4, 0},
        {"Left", 3, 1, 0},
        {"Right Right Right Right", 0, 1, 0},
        {"Right Right Up", 2, 1, 0},
        {"Right Right Down Down", 2, 1, 0},
        {"Right Down Down Left Right", 1, 1, 0},
        {"Down F1", 0, 2, 1},
        {"F1 F1", 0, 1, 2},
        {"F1 F1 F1", 0, 1, 0},
        {"Down code:0 code:27 code:0 code:13", 0, 2, 0},  // scan codes 27 and 13 are not Esc or Enter
        {"Down F2 Home PgUp x Space", 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(run_menu_with(c.keys), 3);  // ran until the script ended
        EXPECT_EQ(current_menu(), c.menu);
        EXPECT_EQ(highlighted_item(c.menu), c.item);
        EXPECT_EQ(reader_state().background, c.background);
    }
}

TEST(Menu, EscReturnsOneAndLeavesTheMenuOnScreen)
{
    start_machine({.keys = "Right Esc"});
    con_set_window(1, 1, 80, 25);
    std::memcpy(text_buffer, menu_background_0, kScreenBytes);
    EXPECT_EQ(run_menu(), 1);
    EXPECT_EQ(current_menu(), 1);
}

TEST(Menu, ChangingMenusRepaintsTheBackgroundFirst)
{
    run_menu_with("Right Right");
    // Menu 0's and menu 1's markers and boxes are gone; only menu 2's are drawn.
    EXPECT_EQ(current_menu(), 2);
    EXPECT_EQ(std::memcmp(text_buffer, menu_background_0, 38 * 2), 0);
    EXPECT_EQ(std::memcmp(text_buffer + kRowBytes * 20, menu_background_0 + kRowBytes * 20, kRowBytes * 5),
              0);
}

TEST(Menu, AfterF1EveryRepaintUsesTheNewBackground)
{
    for (const char* keys : {"F1", "F1 Space", "F1 Right Left", "F1 Enter"}) {
        SCOPED_TRACE(keys);
        if (std::string(keys) == "F1 Enter") continue;  // Enter opens an article: covered elsewhere
        run_menu_with(keys);
        // Row 24 is never covered by a list box; it shows background 1.
        EXPECT_EQ(std::memcmp(text_buffer + kRowBytes * 24, menu_background_1 + kRowBytes * 24, kRowBytes),
                  0);
        EXPECT_EQ(std::memcmp(text_buffer + kRowBytes * 20, menu_background_1 + kRowBytes * 20, 40), 0);
    }
}

TEST(Menu, OnlyOrdinaryKeysAndMenuChangesRecopyTheBackground)
{
    struct Case {
        const char* key;
        bool recopied;
    };
    const Case cases[] = {{"Down", false}, {"Up", false}, {"F2", false},   {"Home", false}, {"PgDn", false},
                          {"Space", true}, {"a", true},   {"Right", true}, {"Left", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        FrameLog log;
        bool poked = false;
        // Once the menu is drawn, before the key, mark a cell that no overlay covers.
        log.on_present = [&](const CapturedFrame& f) {
            if (!poked && f.ch(1, 1) == 0xDB) {
                text_buffer[24 * kRowBytes + 79 * 2] = '@';
                poked = true;
            }
        };
        run_menu_with(std::string("wait:200 ") + c.key, &log);
        ASSERT_TRUE(poked);
        EXPECT_EQ(text_buffer[24 * kRowBytes + 79 * 2] != '@', c.recopied);
    }
}

TEST(Menu, EnterOnMemberListShowsTheRosterThenTheMenuAsItWas)
{
    FrameLog log;
    EXPECT_EQ(run_menu_with("Down Down Down Enter wait:2000 Up", &log), 3);
    bool roster_seen = false;
    for (const CapturedFrame& f : log.frames)
        roster_seen |= std::memcmp(f.cells, roster_screen, kScreenBytes) == 0;
    EXPECT_TRUE(roster_seen);
    // Up ended the roster with its 0; its scan code 72 reached the menu as an ordinary key,
    // which repaints: the menu is back, still on item 4.
    EXPECT_EQ(current_menu(), 0);
    EXPECT_EQ(highlighted_item(0), 4);
}

}  // namespace
