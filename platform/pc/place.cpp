// SPDX-License-Identifier: BSD-2-Clause
// A place as words and back, exactly: parse_place takes only what place_text writes.
#include "platform/pc/place.h"

#include <charconv>

namespace platform {
namespace {

// A number as place_text writes it: digits only, no leading zero, at most max.
bool number(std::string_view s, long long max, long long& out)
{
    if (s.empty() || s[0] < '0' || s[0] > '9' || (s[0] == '0' && s.size() > 1)) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && out <= max;
}

// "WORD1 N WORD2 M": the two numbers, when the text has that shape with these words.
bool two_numbers(std::string_view text, std::string_view word1, std::string_view word2, long long max1,
                 long long max2, long long& n, long long& m)
{
    if (text.substr(0, word1.size() + 1) != std::string(word1) + ' ') return false;
    text.remove_prefix(word1.size() + 1);
    std::size_t gap = text.find(' ');
    if (gap == std::string_view::npos || !number(text.substr(0, gap), max1, n)) return false;
    text.remove_prefix(gap + 1);
    if (text.substr(0, word2.size() + 1) != std::string(word2) + ' ') return false;
    return number(text.substr(word2.size() + 1), max2, m);
}

}  // namespace

std::string place_text(const Place& p)
{
    switch (p.kind) {
    case Place::Kind::kNone: return "none";
    case Place::Kind::kTitle: return "title";
    case Place::Kind::kMenu: return "menu " + std::to_string(p.menu) + " item " + std::to_string(p.item);
    case Place::Kind::kArticle:
        return "article " + std::to_string(p.article) + " row " + std::to_string(p.row);
    case Place::Kind::kRoster: return "roster";
    case Place::Kind::kFarewell: return "farewell";
    }
    return "none";
}

bool parse_place(std::string_view text, Place& place)
{
    static const struct {
        const char* word;
        Place place;
    } kWords[] = {
        {"none", Place{}},
        {"title", Place::title()},
        {"roster", Place::roster()},
        {"farewell", Place::farewell()},
    };
    for (const auto& w : kWords)
        if (text == w.word) {
            place = w.place;
            return true;
        }
    long long n = 0, m = 0;
    if (two_numbers(text, "menu", "item", kPlaceMaxNumber, kPlaceMaxNumber, n, m) && n > 0 && m > 0) {
        place = Place::at_menu(static_cast<int>(n), static_cast<int>(m));
        return true;
    }
    if (two_numbers(text, "article", "row", kPlaceMaxNumber, kPlaceMaxRow, n, m) && n > 0) {
        place = Place::in_article(static_cast<int>(n), static_cast<std::uint32_t>(m));
        return true;
    }
    return false;
}

}  // namespace platform
