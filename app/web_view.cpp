// SPDX-License-Identifier: BSD-2-Clause
// The page's reading of the screen.  It knows the menu only as the reader draws it: the
// markers around the current menu's title in the top row and the item labels of the
// catalogue in the list box under it, so the menu's own code stays as it is.
#include "app/web_view.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "menu/menu.h"
#include "platform/pc/cp437.h"

namespace {

constexpr std::uint8_t kMarkerLeft = 0x10;   // ► before the current menu's title
constexpr std::uint8_t kMarkerRight = 0x11;  // ◄ after it

std::uint8_t ch(const platform::Frame& f, int row, int col) { return f.cells[row * kRowBytes + col * 2]; }
std::uint8_t attr(const platform::Frame& f, int row, int col)
{
    return f.cells[row * kRowBytes + col * 2 + 1];
}

std::string trimmed(std::string s)
{
    std::size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The menu whose title stands between the markers in the top row, and the title: the
// titles are the top row's groups of words, two blanks or more apart.  -1 when the row is
// no menu bar.
int marked_menu(const platform::Frame& f, std::string& title)
{
    int left = -1, right = -1;
    for (int c = 0; c < kTextColumns; ++c) {
        if (ch(f, 0, c) == kMarkerLeft && left < 0) left = c;
        if (ch(f, 0, c) == kMarkerRight && left >= 0 && right < 0) right = c;
    }
    if (left < 0 || right < 0) return -1;
    int groups = 0, menu = -1, blanks = 2;
    for (int c = 0; c < kTextColumns; ++c) {
        std::uint8_t b = ch(f, 0, c);
        bool blank = b == ' ' || b == 0 || b == kMarkerLeft || b == kMarkerRight;
        if (blank) {
            ++blanks;
            continue;
        }
        if (b < 0x20 || b > 0x7E) return -1;
        if (blanks >= 2) {
            if (c > left && c < right && menu < 0) menu = groups;
            ++groups;
        }
        if (c > left && c < right) {
            if (blanks > 0 && !title.empty()) title += ' ';
            title += static_cast<char>(b);
        }
        blanks = 0;
    }
    return groups == kMenuCount ? menu : -1;
}

// The column where a label stands in a row, or -1.
int find_label(const platform::Frame& f, int row, const char* label)
{
    int n = static_cast<int>(std::strlen(label));
    for (int c = 0; c + n <= kTextColumns; ++c) {
        int i = 0;
        while (i < n && ch(f, row, c + i) == static_cast<std::uint8_t>(label[i])) ++i;
        if (i == n) return c;
    }
    return -1;
}

// The highlighted item of a menu's list box: item n's label is on screen row n + 1, and the
// highlighted one is drawn in a colour of its own.  0 when the box is not all there.
int highlighted_item(const platform::Frame& f, int menu)
{
    int count = menu_item_count[menu];
    if (count + 1 >= f.rows) return 0;
    std::vector<std::uint8_t> colours;
    for (int n = 1; n <= count; ++n) {
        int col = find_label(f, n + 1, menu_label(menu, n));
        if (col < 0) return 0;
        colours.push_back(attr(f, n + 1, col + 1));
    }
    if (count == 1) return 1;
    for (int n = 0; n < count; ++n) {
        int same = 0;
        for (int k = 0; k < count; ++k) same += colours[k] == colours[n];
        if (same == 1) return n + 1;
    }
    return 0;
}

// A row with the art taken out: letters, digits and punctuation stay, every other glyph
// (blocks, lines, shades, the PC's pictures) becomes a blank, blanks run together; a row
// with fewer than two letters or digits holds no words.
std::string words_of_row(const platform::Frame& f, int row)
{
    std::string out;
    int alnum = 0;
    for (int c = 0; c < kTextColumns; ++c) {
        std::uint8_t b = ch(f, row, c);
        // 80h-A8h are the code page's accented letters and their punctuation.
        bool word = (b > 0x20 && b < 0x7F) || (b >= 0x80 && b <= 0xA8);
        if (!word) {
            if (!out.empty() && out.back() != ' ') out += ' ';
            continue;
        }
        if (b < 0x80 ? std::isalnum(b) : true) ++alnum;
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
    PageView now = before;
    now.text = screen_text(frame);
    now.words = words_of(frame);
    std::string title;
    int menu = marked_menu(frame, title);
    int item = menu >= 0 ? highlighted_item(frame, menu) : 0;
    if (menu >= 0 && item > 0) {
        now.place = PagePlace::kMenu;
        now.menu = menu;
        now.menu_title = title;
        now.item = item;
        now.article = 0;
    } else if (before.place == PagePlace::kMenu) {
        now.place = PagePlace::kArticle;
        now.article = menu_article_number(before.menu, before.item);
    }
    return now;
}

std::string page_announcement(const PageView& before, const PageView& now)
{
    switch (now.place) {
    case PagePlace::kMenu:
        if (before.place == PagePlace::kMenu && before.menu == now.menu && before.item == now.item) return {};
        return now.menu_title + " menu: " + trimmed(menu_label(now.menu, now.item)) + ", " +
               std::to_string(now.item) + " of " + std::to_string(menu_item_count[now.menu]);
    case PagePlace::kArticle: {
        if (before.place != PagePlace::kArticle || before.article != now.article) {
            std::string name = article_name(now);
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
    case PagePlace::kEnded: return {};
    }
    return {};
}

std::string article_name(const PageView& view)
{
    return view.place == PagePlace::kArticle ? trimmed(menu_label(view.menu, view.item)) : std::string();
}

std::vector<std::string> keys_to_article(int n)
{
    for (int menu = 0; menu < kMenuCount; ++menu) {
        int count = menu_item_count[menu];
        for (int item = 1; item <= count; ++item) {
            if (menu_article_number(menu, item) != n) continue;
            std::vector<std::string> keys = {"Enter"};  // the title waits for any key
            // The menus wrap around, as the items do: the shorter way round.
            int right = menu, left = kMenuCount - menu;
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
