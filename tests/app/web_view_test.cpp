// SPDX-License-Identifier: BSD-2-Clause
// What the page says of the reader, held against the reader's own screens: a session run
// headless, each screen at rest (the last frame before a key) read in turn, its place as the
// reader told it; the keys that lead from the title to each article, replayed on the
// reader; the announcements and the text layer; the words of a row without its art.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/lifecycle.h"
#include "app/web_view.h"
#include "platform/pc/key_script.h"
#include "tests/support/test_machine.h"

namespace {

using testing_support::FrameLog;

// The screens at rest of a session: the frame on screen when each key of the script came.
std::vector<platform::Frame> rest_screens(const std::string& keys)
{
    FrameLog log;
    testing_support::DataDir dir(testing_support::labelled_data_file());
    testing_support::start_machine({keys, platform::kDefaultFreeMemory, &log});
    testing_support::run_until_exit([] { quorv_main(); });
    std::vector<platform::Frame> rests;
    for (const platform::ScriptKey& k : platform::parse_key_script(keys).keys) {
        const platform::Frame* shown = nullptr;
        for (const auto& f : log.frames)
            if (f.time <= k.time) shown = &f;
        if (shown && (rests.empty() || shown->index != rests.back().index)) rests.push_back(*shown);
    }
    return rests;
}

std::vector<PageView> views_of(const std::vector<platform::Frame>& rests)
{
    std::vector<PageView> views;
    PageView v;
    for (const auto& f : rests) views.push_back(v = read_page_view(f, v));
    return views;
}

TEST(WebView, FollowsTheReaderFromTheTitleThroughTheMenuIntoAnArticleAndBack)
{
    auto views =
        views_of(rest_screens("wait:3000 Enter wait:800 Down wait:300 Down wait:300 Up wait:300 Enter "
                              "wait:3000 PgDn wait:500 Esc wait:500 Right wait:500 F1 wait:1500 x"));
    struct Want {
        PagePlace place;
        int menu, item, article;
    };
    const Want want[] = {
        {PagePlace::kTitle, 0, 1, 0},   {PagePlace::kMenu, 0, 1, 0}, {PagePlace::kMenu, 0, 2, 0},
        {PagePlace::kMenu, 0, 3, 0},    {PagePlace::kMenu, 0, 2, 0}, {PagePlace::kArticle, 0, 2, 2},
        {PagePlace::kArticle, 0, 2, 2}, {PagePlace::kMenu, 0, 2, 0}, {PagePlace::kMenu, 1, 1, 0},
        {PagePlace::kMenu, 1, 1, 0},
    };
    ASSERT_EQ(views.size(), std::size(want));
    for (std::size_t i = 0; i < views.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(views[i].place, want[i].place);
        if (want[i].place == PagePlace::kTitle) continue;
        EXPECT_EQ(views[i].menu, want[i].menu);
        EXPECT_EQ(views[i].item, want[i].item);
        EXPECT_EQ(views[i].article, want[i].article);
    }
    EXPECT_EQ(views[8].menu_title, "TOP 20 ANSIS");

    // Announcements: the menu as its highlight moves, nothing for a new backdrop; an
    // article's name and words when it opens, then only the rows that came into view.
    EXPECT_EQ(page_announcement(views[0], views[1]),
              "INFO./MISC. menu: E-Mags, 1 of 4. F1 changes the backdrop.");
    EXPECT_EQ(page_announcement(views[1], views[2]), "INFO./MISC. menu: The Scene, 2 of 4");
    EXPECT_EQ(page_announcement(views[8], views[9]), "");
    EXPECT_EQ(page_announcement(views[7], views[8]), "TOP 20 ANSIS menu: Top 20 Notes, 1 of 21");
    std::string opened = page_announcement(views[4], views[5]);
    EXPECT_EQ(opened.rfind("The Scene.\n", 0), 0u) << opened;
    std::string paged = page_announcement(views[5], views[6]);
    EXPECT_FALSE(paged.empty());
    for (const std::string& row : views[5].words)
        EXPECT_EQ(("\n" + paged + "\n").find("\n" + row + "\n"), std::string::npos)
            << row << " was said before";

    // The text layer: a menu as a list with its highlighted item; an article's words, the
    // logo's blocks left out.
    PageLayer menu = page_layer(views[3]);
    EXPECT_EQ(menu.heading, "INFO./MISC. menu, 1 of 4");
    EXPECT_EQ(menu.items, (std::vector<std::string>{"E-Mags", "The Scene", "Scene dorks", "Member List"}));
    EXPECT_EQ(menu.current, 3);
    PageLayer article = page_layer(views[5]);
    EXPECT_EQ(article.heading, "The Scene");
    ASSERT_FALSE(article.lines.empty());
    for (const std::string& line : article.lines) EXPECT_EQ(line.find("\u2588"), std::string::npos) << line;
    EXPECT_FALSE(views[5].picture);
}

// The place is the one the reader told, whatever the screen holds: a blank screen told a
// menu is that menu (its title from the descriptor, not from a bar on the screen),
// and a screen of menu bar told an article is the article.
TEST(WebView, ThePlaceIsTheOneTheReaderTold)
{
    platform::Frame blank;
    blank.rows = 25;
    for (int i = 0; i < 25 * kRowBytes; i += 2) blank.cells[i] = ' ';
    blank.place = platform::Place::at_menu(2, 3);
    PageView menu = read_page_view(blank, PageView{});
    EXPECT_EQ(menu.place, PagePlace::kMenu);
    EXPECT_EQ(menu.menu, 1);
    EXPECT_EQ(menu.item, 3);
    EXPECT_EQ(page_layer(menu).heading, "TOP 20 ANSIS menu, 2 of 4");

    blank.place = platform::Place::roster();
    PageView roster = read_page_view(blank, menu);
    EXPECT_EQ(roster.place, PagePlace::kArticle);
    EXPECT_EQ(roster.article, 99);
    EXPECT_EQ(article_name(roster), "Member List");

    blank.place = platform::Place{};  // told nothing: the place before stays
    EXPECT_EQ(read_page_view(blank, roster).article, 99);
}

// A row's words: letters, digits, punctuation and the code page's letters and signs stay;
// blocks, shades, lines, dots and the PC's pictures go, and blanks run together.
TEST(WebView, TheWordsOfARowLeaveTheArtOut)
{
    struct Case {
        std::vector<std::uint8_t> row;
        const char* words;
    };
    auto bytes = [](std::initializer_list<int> v) { return std::vector<std::uint8_t>(v.begin(), v.end()); };
    const Case cases[] = {
        {bytes({0xB0, 0xB1, 0xB2, 0xDB, ' ', 'E', '-', 'M', 'A', 'G', 'S', ' ', 0xDB, 0xC4, 0xC4, 'q', '#',
                '7'}),
         "E-MAGS q#7"},
        {bytes({'i', 's', 's', 'u', 'e', ' ', '7', ' ', 0xFE, ' ', 'j', 'u', 'n', 'e'}), "issue 7 june"},
        {bytes({'c', 'a', 'f', 0x82, ' ', 0xAB, ' ', '2', '0', 0xF8, 'C', ' ', 0xE3, 'r', 0xFD}),
         "caf\u00E9 \u00BD 20\u00B0C \u03C0r\u00B2"},
        {bytes({0xDB, 0xDF, 0xFA, 0x01, 0x10, 'x', 0xDC}), ""},  // one letter among art holds no words
    };
    for (const Case& c : cases) {
        platform::Frame f;
        f.rows = 1;
        for (int i = 0; i < kTextColumns; ++i)
            f.cells[i * 2] = i < static_cast<int>(c.row.size()) ? c.row[i] : ' ';
        PageView v = read_page_view(f, PageView{});
        EXPECT_EQ(v.words.empty() ? std::string() : v.words[0], c.words);
    }
}

// The keys of a link into the magazine lead the reader to that article, by the shorter
// way round the menus and the items.
TEST(WebView, TheKeysToAnArticleOpenIt)
{
    static const std::map<std::string, std::string> kScriptName = {{"Enter", "Enter"},
                                                                   {"ArrowRight", "Right"},
                                                                   {"ArrowLeft", "Left"},
                                                                   {"ArrowDown", "Down"},
                                                                   {"ArrowUp", "Up"}};
    for (int n : {1, 8, 17, 24, 25, 29, 99}) {
        SCOPED_TRACE(n);
        std::vector<std::string> keys = keys_to_article(n);
        ASSERT_FALSE(keys.empty());
        std::string script = "wait:3000";
        for (const std::string& k : keys) script += " " + kScriptName.at(k) + " wait:1000";
        script += " wait:12000 x";
        auto views = views_of(rest_screens(script));
        ASSERT_FALSE(views.empty());
        EXPECT_EQ(views.back().place, PagePlace::kArticle);
        EXPECT_EQ(views.back().article, n);
    }
    EXPECT_EQ(keys_to_article(24).size(), 4u) << "Enter, Right, Up (item 21 of 21 is one up from 1), Enter";
    EXPECT_TRUE(keys_to_article(30).empty());
    EXPECT_TRUE(keys_to_article(0).empty());
}

TEST(WebView, TheScreenAsTextKeepsEveryCellAsUnicode)
{
    platform::Frame f;
    f.rows = 2;
    const std::uint8_t row0[] = {'Q', 0xDB, 0x01, 0x00, 0xFF};
    for (int c = 0; c < 5; ++c) f.cells[c * 2] = row0[c];
    for (int c = 5; c < kTextColumns; ++c) f.cells[c * 2] = ' ';
    for (int c = 0; c < kTextColumns; ++c) f.cells[kRowBytes + c * 2] = 'x';
    std::string text = screen_text(f);
    EXPECT_EQ(text.substr(0, 10), "Q\u2588\u263A \u00A0");
    EXPECT_EQ(text.find('\n'), 10u + 75u);
    EXPECT_EQ(text.substr(text.find('\n') + 1), std::string(80, 'x'));
}

}  // namespace
