// SPDX-License-Identifier: BSD-2-Clause
// What an issue holds, in one place: its menus (the title in the bar, where it stands, its
// list box), its articles (the menu and label of each, the viewer that shows it, the source
// it is made from and its rows) in the order the data file holds them, and its name and
// date.  The magazine's own is built in (magazine.cpp); the reader, quorv-pack, the tools that
// draw the screens and the pieces, and the page's text layer all read it from here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/work_buffer.h"

namespace issue {

enum class Viewer : std::uint8_t { kText, kArt, kTall, kRoster };

struct Menu {
    std::string title;  // as the bar shows it
    int column = 0;     // console column of its first letter, from 1
    int box_left = 0;   // console column of its list box's left edge, from 1
    int box_width = 0;  // the box's interior, which every label of the menu fills
};

struct Article {
    int menu = 0;                   // from 0, in the bar's order
    std::string label;              // as its item shows it, without the blanks that fill the box
    Viewer viewer = Viewer::kText;  // kRoster: the built-in roster screen, no rows of its own
    std::string source;             // what quorv-pack makes it from; empty for the roster
    std::uint32_t rows = 0;         // its rows in the data file; 0 for the roster
};

struct Issue {
    std::string name;
    std::string date;
    std::vector<Menu> menus;
    std::vector<Article> articles;  // a menu's items are its articles, in this order
};

// The reader's limits.  The bar is one row of 80 columns: a title's markers stand in the
// columns before and after it.  A box's items sit on rows 3 on and its lower edge under them,
// so 21 items reach the screen's last row.  The item-count table holds ten menus.  Articles
// are numbered from 1 in data-file order; 99 is the roster's number, so 98 articles at most.
// An article is loaded whole into the work buffer: 600 rows at most.
constexpr int kBarColumns = 80;
constexpr int kMostMenus = 10;
constexpr int kMostItems = 21;
constexpr int kMostArticles = 98;
constexpr int kRosterNumber = 99;
constexpr std::uint32_t kMostRows = kWorkBufferBytes / kRowBytes;  // an article's
constexpr std::size_t kMostText = 64;                              // a name, date, title, label or source

// What follows from an issue, worked out once: each menu's items, each article's number
// and first row, each label filled to its box.
struct Index {
    std::vector<std::vector<int>> items;  // by menu: the articles (indices) of its items, in order
    std::vector<int> number;              // by article: the reader's number (1..., or kRosterNumber)
    std::vector<std::uint32_t> start;     // by article: its first row in the data file
    std::vector<std::string> padded;      // by article: " label" and blanks to its box's width
    std::uint32_t rows = 0;               // the data file's rows, all articles together
    int article_count = 0;                // articles with rows of their own (not the roster)
};

// The first limit an issue breaks: what (a menu or an article, by index; -1 for the issue
// as a whole) and a message.  Empty message when it keeps them all.
struct Fault {
    enum class Of { kIssue, kMenu, kArticle } of = Of::kIssue;
    int index = -1;
    std::string message;
};
Fault check_issue(const Issue& issue);

// The index of an issue that check_issue passed.
Index index_issue(const Issue& issue);

// The magazine's own issue.
const Issue& magazine();

// Where each article with rows lies in the data file: entry n - 1 for article n.
struct Layout {
    std::vector<std::uint32_t> row_count;
    std::vector<std::uint32_t> start_row;
    std::uint32_t rows = 0;  // all of them
};
Layout layout_of(const Issue& issue);
const Layout& magazine_layout();

// The menu bar as the backdrops show it, in one screen row (kBarColumns cells of character
// and attribute): each title at its column, its first letter white, its last dark grey, the
// rest light grey; every other cell a blank on black, the marker columns included.
void draw_menu_bar(const Issue& issue, std::uint8_t* row);

// The reader's names for the viewers, as manifests and descriptors write them.
const char* viewer_name(Viewer v);
bool viewer_named(const std::string& name, Viewer& v);

}  // namespace issue
