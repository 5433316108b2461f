// SPDX-License-Identifier: BSD-2-Clause
// What the page says of the reader besides its picture: where the reader is (as the reader
// itself tells the display), the words on its screen without the art around them, the text
// layer a screen reader moves through, what to announce as the place changes, and the keys
// that take the reader from its title to an article.  Pure functions of frames, apart from
// the browser, so the native tests check them.
#pragma once

#include <string>
#include <vector>

#include "platform/pc/display.h"

enum class PagePlace { kTitle, kMenu, kArticle, kEnded };

struct PageView {
    PagePlace place = PagePlace::kTitle;
    int menu = 0;                    // at a menu: the menu, 0-3
    std::string menu_title;          // as the menu bar shows it
    int item = 1;                    // its highlighted item, from 1
    int article = 0;                 // in an article: the reader's article number (1-29, 99)
    int row = 0;                     // in an article: its row at the top of the window
    bool picture = false;            // the screen is mostly art: few of its rows hold words
    std::string text;                // the screen's rows in UTF-8, a line each
    std::vector<std::string> words;  // the rows that hold words, without the art around them
};

// The view of a screen at rest, given the view before it: the place is the one the reader
// told when the frame was presented (frame.place); a frame with none keeps the place before.
PageView read_page_view(const platform::Frame& frame, const PageView& before);

// What a screen reader is told on going from one view to the next: the menu and item as
// the highlight moves (and, on first coming to the menus, the backdrop key), an article's
// name when it opens, the rows that came into view when it moves, the last screen's words
// (the farewell, or why the reader stopped); empty when nothing new is to be said.
std::string page_announcement(const PageView& before, const PageView& now);

// The name of the article a view is in, as its menu item reads; empty outside an article.
std::string article_name(const PageView& view);

// The text a screen reader moves through: a heading, lines of words, at a menu the list of
// its items with the highlighted one (from 1), and a note of the keys.
struct PageLayer {
    std::string heading;
    std::vector<std::string> lines;
    std::vector<std::string> items;
    int current = 0;
    std::string note;
};
PageLayer page_layer(const PageView& view);

// The keys (KeyboardEvent.key names) that take the reader from its title to article n by
// the shortest way through the menu; empty when no menu item opens n.
std::vector<std::string> keys_to_article(int n);

// The visible rows of a frame as UTF-8 text, code page 437 as Unicode, a line feed after
// each row but the last; every row keeps its 80 characters, so the text lines up with the
// picture cell for cell.
std::string screen_text(const platform::Frame& frame);
