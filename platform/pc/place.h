// SPDX-License-Identifier: BSD-2-Clause
// Where the reader is: at its title, at a menu with an item highlighted, in an article with
// a row at the top of its window, at the roster, at its farewell.  The reader says so as it
// goes (the set_place service); the machine tells the display and stamps each frame with the
// place it was presented at, so a recording can be searched by place instead of by the
// screen's bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct Place {
    enum class Kind : std::uint8_t { kNone, kTitle, kMenu, kArticle, kRoster, kFarewell };
    Kind kind = Kind::kNone;  // kNone: the reader has said nothing yet
    int menu = 0;             // kMenu: the menu, from 1 in the bar's order
    int item = 0;             // kMenu: the highlighted item, from 1
    int article = 0;          // kArticle: the article's number
    std::uint32_t row = 0;    // kArticle: the article's row at the top of the window, from 0

    static Place title() { return {Kind::kTitle}; }
    static Place at_menu(int menu, int item) { return {Kind::kMenu, menu, item}; }
    static Place in_article(int article, std::uint32_t row) { return {Kind::kArticle, 0, 0, article, row}; }
    static Place roster() { return {Kind::kRoster}; }
    static Place farewell() { return {Kind::kFarewell}; }

    friend bool operator==(const Place&, const Place&) = default;
};

// The largest menu, item and article numbers a place holds (a menu's items and an issue's
// articles are counted in 16 bits), and the largest row (an article has at most 65,535 rows).
constexpr int kPlaceMaxNumber = 65535;
constexpr std::uint32_t kPlaceMaxRow = 65534;

// A place as words: "none", "title", "menu 2 item 5", "article 8 row 12", "roster",
// "farewell".  The form recordings hold and tools take.
std::string place_text(const Place& place);

// The place that place_text gave text for; false for anything else (extra blanks, numbers
// with signs or leading zeros, numbers out of range, other words).
bool parse_place(std::string_view text, Place& place);

}  // namespace platform
