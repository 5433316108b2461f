// SPDX-License-Identifier: BSD-2-Clause
// An issue's limits, checked in the order a reader of its manifest meets them, and what
// follows from an issue that keeps them.
#include "issue/issue.h"

namespace issue {
namespace {

// Text the reader draws byte for byte on its screen: printable ASCII, so no byte of it
// moves the cursor or is read as a format.
bool plain_text(const std::string& s)
{
    // Every byte outside 0x20-0x7E fails, whether plain char is signed or not: a byte of 0x80 or
    // more is either negative (caught by the first test) or above 0x7E (caught by the second).
    for (char c : s)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

Fault fault(Fault::Of of, int index, std::string message) { return {of, index, std::move(message)}; }

// Gives an empty string when `s` passes and a message naming `what` otherwise; emptiness is tested
// before length, and length before the characters.
std::string text_fault(const char* what, const std::string& s, bool may_be_empty)
{
    if (s.empty() && !may_be_empty) return std::string(what) + " is empty";
    if (s.size() > kMostText)
        return std::string(what) + " is longer than " + std::to_string(kMostText) + " characters";
    if (!plain_text(s)) return std::string(what) + " holds a character other than printable ASCII";
    return {};
}

Fault check_menus(const Issue& is)
{
    int count = static_cast<int>(is.menus.size());
    if (count < 1 || count > kMostMenus)
        return fault(Fault::Of::kIssue, -1,
                     "an issue has 1 to " + std::to_string(kMostMenus) + " menus, not " +
                         std::to_string(count));
    // Starting at 0 makes the first title's column at least 2. Example: "File" at column 3 puts
    // its markers at columns 2 and 7, so `last_marker` becomes 7 and the next title needs column 9
    // or more, leaving column 8 for its left marker.
    int last_marker = 0;  // the column of the menu before's right marker
    for (int i = 0; i < count; ++i) {
        const Menu& m = is.menus[static_cast<std::size_t>(i)];
        std::string why = text_fault("the title", m.title, false);
        if (!why.empty()) return fault(Fault::Of::kMenu, i, why);
        int len = static_cast<int>(m.title.size());
        // Its markers stand in the columns before and after it, within the bar.
        if (m.column - 1 <= last_marker || m.column + len > kBarColumns)
            return fault(
                Fault::Of::kMenu, i,
                "the title at column " + std::to_string(m.column) +
                    (m.column - 1 <= last_marker
                         ? " leaves no column for its marker after the menu before"
                         : " and its marker go past the bar's " + std::to_string(kBarColumns) + " columns"));
        last_marker = m.column + len;
        // The `+ 1` leaves room for the box's right edge; with the left edge in the column before
        // `box_left`, a box of width 5 from column 1 needs 7 columns.
        if (m.box_left < 1 || m.box_width < 1 || m.box_left + m.box_width + 1 > kBarColumns)
            return fault(Fault::Of::kMenu, i,
                         "the box from column " + std::to_string(m.box_left) + ", " +
                             std::to_string(m.box_width) + " wide, with its edges is not within the " +
                             std::to_string(kBarColumns) + " columns");
    }
    return {};
}

// `items` (per menu) and `numbered` run across all calls from `check_issue`, so articles must be
// checked once each, in order, for the counts to mean anything.
Fault check_article(const Issue& is, int i, std::vector<int>& items, int& numbered)
{
    const Article& a = is.articles[static_cast<std::size_t>(i)];
    if (a.menu < 0 || a.menu >= static_cast<int>(is.menus.size()))
        return fault(Fault::Of::kArticle, i,
                     "its menu " + std::to_string(a.menu + 1) + " is not one of the " +
                         std::to_string(is.menus.size()));
    const Menu& m = is.menus[static_cast<std::size_t>(a.menu)];
    std::string why = text_fault("the label", a.label, false);
    if (!why.empty()) return fault(Fault::Of::kArticle, i, why);
    // `index_issue` pads " " plus the label to the box width, so a longer label would be cut
    // there; this check keeps the whole label visible.
    if (1 + static_cast<int>(a.label.size()) > m.box_width)
        return fault(Fault::Of::kArticle, i,
                     "the label '" + a.label + "' with its leading blank is " +
                         std::to_string(a.label.size() + 1) + " columns, its menu's box " +
                         std::to_string(m.box_width));
    // Only earlier articles are compared, so the second of two equal labels in a menu is the one
    // named.
    for (std::size_t k = 0; k < static_cast<std::size_t>(i); ++k)
        if (is.articles[k].menu == a.menu && is.articles[k].label == a.label)
            return fault(Fault::Of::kArticle, i, "the label '" + a.label + "' is its menu's already");
    // The item count rises before the roster branch: the roster takes a place in its menu, but
    // only non-roster articles add to `numbered`.
    if (++items[static_cast<std::size_t>(a.menu)] > kMostItems)
        return fault(Fault::Of::kArticle, i,
                     "menu " + std::to_string(a.menu + 1) + " has more than " + std::to_string(kMostItems) +
                         " items");
    if (a.viewer == Viewer::kRoster) {
        if (a.rows != 0 || !a.source.empty())
            return fault(Fault::Of::kArticle, i, "the roster has no source and no rows");
        return {};
    }
    why = text_fault("the source", a.source, false);
    if (!why.empty()) return fault(Fault::Of::kArticle, i, why);
    if (a.rows < 1 || a.rows > kMostRows)
        return fault(Fault::Of::kArticle, i,
                     "an article has 1 to " + std::to_string(kMostRows) + " rows, not " +
                         std::to_string(a.rows));
    if (++numbered > kMostArticles)
        return fault(Fault::Of::kArticle, i,
                     "an issue has at most " + std::to_string(kMostArticles) + " articles");
    return {};
}

}  // namespace

// Returns the first fault met, or one with an empty message when the issue keeps every limit. The
// date may be empty; the name may not.
Fault check_issue(const Issue& is)
{
    std::string why = text_fault("the issue's name", is.name, false);
    if (why.empty()) why = text_fault("the issue's date", is.date, true);
    if (!why.empty()) return fault(Fault::Of::kIssue, -1, why);
    Fault f = check_menus(is);
    if (!f.message.empty()) return f;
    std::vector<int> items(is.menus.size(), 0);
    int numbered = 0;
    for (int i = 0; i < static_cast<int>(is.articles.size()); ++i) {
        f = check_article(is, i, items, numbered);
        if (!f.message.empty()) return f;
    }
    // Empty menus can only be found once every article has been counted.
    for (std::size_t m = 0; m < items.size(); ++m)
        if (items[m] == 0) return fault(Fault::Of::kMenu, static_cast<int>(m), "the menu has no items");
    return {};
}

// Assumes `check_issue` passed, since `a.menu` indexes `x.items` unchecked. Example: text (10
// rows), roster, art (5) gives starts 0, 10, 10, 15 rows in all, and numbers 1, kRosterNumber, 2.
Index index_issue(const Issue& is)
{
    Index x;
    x.items.resize(is.menus.size());
    for (std::size_t i = 0; i < is.articles.size(); ++i) {
        const Article& a = is.articles[i];
        x.items[static_cast<std::size_t>(a.menu)].push_back(static_cast<int>(i));
        x.start.push_back(x.rows);
        x.rows += a.rows;
        x.number.push_back(a.viewer == Viewer::kRoster ? kRosterNumber : ++x.article_count);
        std::string padded = " " + a.label;
        padded.resize(static_cast<std::size_t>(is.menus[static_cast<std::size_t>(a.menu)].box_width), ' ');
        x.padded.push_back(padded);
    }
    return x;
}

// Holds only non-roster articles, so its entries line up with the article numbers `index_issue`
// hands out, starting from 1.
Layout layout_of(const Issue& is)
{
    Layout l;
    for (const Article& a : is.articles) {
        if (a.viewer == Viewer::kRoster) continue;
        l.start_row.push_back(l.rows);
        l.row_count.push_back(a.rows);
        l.rows += a.rows;
    }
    return l;
}

const Layout& magazine_layout()
{
    // Built once on the first call and reused after that.
    static const Layout l = layout_of(magazine());
    return l;
}

// `row` holds kBarColumns cells of two bytes, a character and then an attribute. Menu columns
// count from 1, so column c is cell c - 1. A one-letter title takes only the first-letter
// attribute.
void draw_menu_bar(const Issue& is, std::uint8_t* row)
{
    for (int c = 0; c < kBarColumns; ++c) {
        row[c * 2] = 0x20;
        row[c * 2 + 1] = 0x07;
    }
    for (const Menu& m : is.menus) {
        int n = static_cast<int>(m.title.size());
        // The bound keeps writes inside `row` even for an issue that was never checked.
        for (int i = 0; i < n && m.column - 1 + i < kBarColumns; ++i) {
            int c = m.column - 1 + i;
            row[c * 2] = static_cast<std::uint8_t>(m.title[static_cast<std::size_t>(i)]);
            row[c * 2 + 1] = i == 0 ? 0x0F : i == n - 1 ? 0x08 : 0x07;
        }
    }
}

const char* viewer_name(Viewer v)
{
    switch (v) {
    case Viewer::kText: return "text";
    case Viewer::kArt: return "art";
    case Viewer::kTall: return "tall";
    case Viewer::kRoster: return "roster";
    }
    // Reached only for a value outside the four named viewers.
    return "text";
}

// On failure, `v` is left as it was.
bool viewer_named(const std::string& name, Viewer& v)
{
    for (Viewer each : {Viewer::kText, Viewer::kArt, Viewer::kTall, Viewer::kRoster})
        if (name == viewer_name(each)) {
            v = each;
            return true;
        }
    return false;
}

}  // namespace issue
