// SPDX-License-Identifier: BSD-2-Clause
// What the page says of the reader.  Where the reader is comes from the reader itself (the
// place each frame carries); the menus' titles and labels come from the issue's descriptor; the
// screen gives only its words: an article's rows, with the art around them left out.
#include "app/web_view.h"

#include <algorithm>
#include <cctype>

#include "common/contents.h"
#include "menu/menu.h"
#include "platform/pc/cp437.h"

namespace {

std::uint8_t ch(const platform::Frame& f, int row, int col) { return f.cells[cell_offset(row, col)]; }

std::string trimmed(std::string s)
{
    std::size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The code page's characters that are words: letters, digits and punctuation, the accented
// letters and their punctuation (80h-A8h), the guillemets and fractions, the Greek letters
// and the signs of arithmetic, the degree and the square.  The blocks, shades, lines, dots
// and the PC's little pictures are art.
bool is_word_char(std::uint8_t b)
{
    return (b > 0x20 && b < 0x7F) || (b >= 0x80 && b <= 0xA8) || (b >= 0xAB && b <= 0xAF) ||
           (b >= 0xE0 && b <= 0xF3) || b == 0xF6 || b == 0xF7 || b == 0xF8 || b == 0xFD;
}

// A row with the art taken out: every glyph that is no word becomes a blank, blanks run
// together; a row with fewer than two letters or digits holds no words.
std::string words_of_row(const platform::Frame& f, int row)
{
    std::string out;
    int alnum = 0;
    for (int c = 0; c < kTextColumns; ++c) {
        std::uint8_t b = ch(f, row, c);
        if (!is_word_char(b)) {
            if (!out.empty() && out.back() != ' ') out += ' ';
            continue;
        }
        if (b < 0x80 ? std::isalnum(b) != 0 : b <= 0xA5) ++alnum;
        char utf8[4];
        out.append(utf8, static_cast<std::size_t>(platform::cp437_to_utf8(b, utf8)));
    }
    return alnum >= 2 ? trimmed(out) : std::string();
}

std::vector<std::string> words_of(const platform::Frame& f)
{
    std::vector<std::string> rows;
    for (int r = 0; r < f.rows; ++r) {
        std::string w = words_of_row(f, r);
        if (!w.empty()) rows.push_back(w);
    }
    return rows;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines) s += (s.empty() ? "" : "\n") + l;
    return s;
}

// The menu and item that open article n, or false.
bool item_of_article(int n, int& menu, int& item)
{
    for (menu = 0; menu < menu_count(); ++menu)
        for (item = 1; item <= menu_item_count(menu); ++item)
            if (menu_article_number(menu, item) == n) return true;
    return false;
}

std::string menu_name(const PageView& v)
{
    return v.menu_title.empty() ? "Menu " + std::to_string(v.menu + 1) : v.menu_title;
}

}  // namespace

std::string screen_text(const platform::Frame& f)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(f.rows) * (kTextColumns * 3 + 1));
    for (int r = 0; r < f.rows; ++r) {
        if (r > 0) out += '\n';
        for (int c = 0; c < kTextColumns; ++c) {
            char utf8[4];
            out.append(utf8, static_cast<std::size_t>(platform::cp437_to_utf8(ch(f, r, c), utf8)));
        }
    }
    return out;
}

PageView read_page_view(const platform::Frame& frame, const PageView& before)
{
    using Kind = platform::Place::Kind;
    PageView now = before;
    now.text = screen_text(frame);
    now.words = words_of(frame);
    // Mostly art: fewer than a quarter of the rows hold words.
    now.picture = 4 * static_cast<int>(now.words.size()) < frame.rows;
    const platform::Place& p = frame.place;
    switch (p.kind) {
    case Kind::kNone: break;
    case Kind::kTitle: now.place = PagePlace::kTitle; break;
    case Kind::kMenu: {
        now.place = PagePlace::kMenu;
        now.menu = p.menu - 1;
        now.item = p.item;
        now.article = 0;
        now.menu_title = now.menu >= 0 && now.menu < menu_count()
                             ? shown_issue().menus[static_cast<std::size_t>(now.menu)].title
                             : "";
        break;
    }
    case Kind::kArticle:
    case Kind::kRoster:
        now.place = PagePlace::kArticle;
        now.article = p.kind == Kind::kRoster ? 99 : p.article;
        now.row = static_cast<int>(p.row);
        if (!item_of_article(now.article, now.menu, now.item)) now.menu = now.item = 0;
        if (now.menu != before.menu) now.menu_title.clear();
        break;
    case Kind::kFarewell: now.place = PagePlace::kEnded; break;
    }
    return now;
}

std::string article_name(const PageView& view)
{
    if (view.place != PagePlace::kArticle) return {};
    if (view.item > 0 && view.menu >= 0 && view.menu < menu_count())
        return trimmed(menu_label(view.menu, view.item));
    return "Article " + std::to_string(view.article);
}

std::string page_announcement(const PageView& before, const PageView& now)
{
    switch (now.place) {
    case PagePlace::kMenu: {
        if (before.place == PagePlace::kMenu && before.menu == now.menu && before.item == now.item) return {};
        std::string said = menu_name(now) + " menu: " + trimmed(menu_label(now.menu, now.item)) + ", " +
                           std::to_string(now.item) + " of " + std::to_string(menu_item_count(now.menu));
        if (before.place == PagePlace::kTitle) said += ". F1 changes the backdrop.";
        return said;
    }
    case PagePlace::kArticle: {
        if (before.place != PagePlace::kArticle || before.article != now.article) {
            std::string name = article_name(now) + (now.picture ? ", a picture in ANSI art" : "");
            return now.words.empty() ? name : name + ".\n" + joined(now.words);
        }
        // The rows that came into view: those not on the screen before, in their order.
        std::vector<std::string> old = before.words, fresh;
        for (const std::string& w : now.words) {
            auto it = std::find(old.begin(), old.end(), w);
            if (it != old.end())
                old.erase(it);
            else
                fresh.push_back(w);
        }
        return joined(fresh);
    }
    case PagePlace::kTitle:
        return before.words == now.words && !before.text.empty() ? std::string() : joined(now.words);
    case PagePlace::kEnded: return before.place == PagePlace::kEnded ? std::string() : joined(now.words);
    }
    return {};
}

PageLayer page_layer(const PageView& view)
{
    PageLayer layer;
    switch (view.place) {
    case PagePlace::kTitle:
        layer.heading = "The title";
        layer.lines.push_back("The magazine's title, a picture in ANSI art. Its words:");
        for (const std::string& w : view.words) layer.lines.push_back(w);
        layer.note = "Press a key for the menus.";
        break;
    case PagePlace::kMenu:
        layer.heading = menu_name(view) + " menu, " + std::to_string(view.menu + 1) + " of " +
                        std::to_string(menu_count());
        for (int n = 1; n <= menu_item_count(view.menu); ++n)
            layer.items.push_back(trimmed(menu_label(view.menu, n)));
        layer.current = view.item;
        layer.note =
            "Up and Down choose, Enter opens, Left and Right change the menu, F1 changes the backdrop, Esc "
            "leaves.";
        break;
    case PagePlace::kArticle:
        layer.heading = article_name(view);
        if (view.picture) layer.lines.push_back("A picture in ANSI art. Its words:");
        for (const std::string& w : view.words) layer.lines.push_back(w);
        layer.note = "PgUp and PgDn page, Esc goes back to the menu.";
        break;
    case PagePlace::kEnded:
        layer.heading = "The end";
        layer.lines = view.words;
        break;
    }
    return layer;
}

std::vector<std::string> keys_to_article(int n)
{
    for (int menu = 0; menu < menu_count(); ++menu) {
        int count = menu_item_count(menu);
        for (int item = 1; item <= count; ++item) {
            if (menu_article_number(menu, item) != n) continue;
            std::vector<std::string> keys = {"Enter"};  // the title waits for any key
            // The menus wrap around, as the items do: the shorter way round.
            int right = menu, left = menu_count() - menu;
            for (int i = 0; i < (right <= left ? right : left); ++i)
                keys.push_back(right <= left ? "ArrowRight" : "ArrowLeft");
            int down = item - 1, up = count - item + 1;
            for (int i = 0; i < (down <= up ? down : up); ++i)
                keys.push_back(down <= up ? "ArrowDown" : "ArrowUp");
            keys.push_back("Enter");
            return keys;
        }
    }
    return {};
}
