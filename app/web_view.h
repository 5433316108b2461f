// SPDX-License-Identifier: BSD-2-Clause
// What the page tells of the reader besides its picture, read from the screen at rest as a
// screen reader reads a text screen: where the reader is (the title, a menu and its
// highlighted item, an article), the screen's text as Unicode, what to announce when the
// place or the text changes, and the keys that take the reader from its title to an
// article.  Pure functions of frames, apart from the browser, so the native tests check them.
#pragma once

#include <string>
#include <vector>

#include "platform/pc/display.h"

enum class PagePlace { kTitle, kMenu, kArticle, kEnded };

struct PageView {
    PagePlace place = PagePlace::kTitle;
    int menu = 0;                    // at the menu and in an article: the menu, 0-3
    std::string menu_title;          // as the menu bar shows it
    int item = 1;                    // its highlighted item, from 1
    int article = 0;                 // in an article: the reader's article number (1-29, 99)
    std::string text;                // the screen's rows in UTF-8, a line each
    std::vector<std::string> words;  // the rows that hold words, without the art around them
};

// The view of a screen at rest, given the view of the screen at rest before it: a screen
// with a menu's markers in its top row is the menu (the highlighted item is the label drawn
// unlike the others); any other screen after the menu is the article of the item chosen.
PageView read_page_view(const platform::Frame& frame, const PageView& before);

// What a screen reader is told on going from one view to the next: the menu and item as
// the highlight moves, an article's name and words when it opens, the rows that came into
// view when it moves; empty when nothing new is to be said.
std::string page_announcement(const PageView& before, const PageView& now);

// The name of the article a view is in, as its menu item reads; empty outside an article.
std::string article_name(const PageView& view);

// The keys (KeyboardEvent.key names) that take the reader from its title to article n by
// the shortest way through the menu; empty when no menu item opens n.
std::vector<std::string> keys_to_article(int n);

// The visible rows of a frame as UTF-8 text, code page 437 as Unicode, a line feed after
// each row but the last; every row keeps its 80 characters, so the text lines up with the
// picture cell for cell.
std::string screen_text(const platform::Frame& frame);
