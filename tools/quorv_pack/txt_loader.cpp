// SPDX-License-Identifier: BSD-2-Clause
// Turning marked-up prose into rows.
#include "tools/quorv_pack/txt_loader.h"

#include <cstdio>
#include <vector>

#include "platform/pc/cp437.h"
#include "platform/pc/shown_text.h"
#include "platform/pc/utf8.h"
#include "tools/quorv_pack/sauce.h"

namespace pack {
namespace {

constexpr char32_t kTab = 0x09;
constexpr char32_t kLf = 0x0A;
constexpr char32_t kCr = 0x0D;
constexpr std::uint8_t kSub = 0x1A;
constexpr int kTabStop = 8;
constexpr int kMarkupShown = 24;  // longest stretch of bad markup quoted back

std::string_view text_of(std::span<const std::uint8_t> b)
{
    return {reinterpret_cast<const char*>(b.data()), b.size()};
}

// One character of the source at byte i, and the byte after it.  The source is either all
// well-formed UTF-8 (checked beforehand) or CP437 bytes, so there is nothing to check here.
struct Source {
    std::span<const std::uint8_t> b;
    bool utf8;

    char32_t at(std::size_t i, std::size_t& next) const
    {
        if (!utf8) {
            next = i + 1;
            return b[i];
        }
        platform::Utf8Char c = platform::utf8_decode(text_of(b.subspan(i)));
        next = i + c.length;
        return c.code;
    }
};

struct Markup {
    bool ok;
    int fg;  // -1: reset to the default
    int bg;  // -1: keep
    std::string why;
};

bool parse_number(const std::vector<char32_t>& s, std::size_t from, std::size_t to, int& value)
{
    if (to <= from || to - from > 2) return false;
    value = 0;
    for (std::size_t i = from; i < to; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        value = value * 10 + static_cast<int>(s[i] - '0');
    }
    return true;
}

// The text between the braces: "-", "N" or "N,M".
Markup parse_markup(const std::vector<char32_t>& s)
{
    if (s.size() == 1 && s[0] == '-') return {true, -1, -1, ""};
    std::size_t comma = s.size();
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] == ',') {
            comma = i;
            break;
        }
    int fg = 0, bg = -1;
    if (!parse_number(s, 0, comma, fg)) return {false, 0, 0, ""};
    if (comma < s.size() && !parse_number(s, comma + 1, s.size(), bg)) return {false, 0, 0, ""};
    if (fg > 15) return {false, 0, 0, "foreground " + std::to_string(fg) + " is not 0-15"};
    if (bg > 7) return {false, 0, 0, "background " + std::to_string(bg) + " is not 0-7"};
    return {true, fg, bg, ""};
}

// Markup quoted back in a message, as every message quotes outside text (shown_text): its
// first kMarkupShown characters in UTF-8, CP437's letters as their Unicode characters and
// control bytes as \xHH, so it never steers the terminal it is read on.
std::string quote(const std::vector<char32_t>& units, bool utf8)
{
    std::string text;
    std::size_t n = 0;
    for (char32_t u : units) {
        if (++n > kMarkupShown) break;
        bool control = u < 0x20 || u == 0x7F;
        if (utf8 || control)
            platform::append_utf8(u, text);
        else
            platform::append_utf8(platform::cp437_to_unicode(static_cast<std::uint8_t>(u)), text);
    }
    std::string quoted = "{";
    quoted += platform::shown_text(text);
    if (n > kMarkupShown) quoted += "...";
    quoted += '}';
    return quoted;
}

struct LineWriter {
    Row row = blank_row();
    int width = 0;  // cells the line needs, which may pass 80: the check comes at the end

    void put(std::uint8_t ch, std::uint8_t attr)
    {
        if (width < kColumns) {
            row[width * 2] = ch;
            row[width * 2 + 1] = attr;
        }
        ++width;
    }
};

Place at(long line, long column)
{
    Place p;
    p.line = line;
    p.column = column;
    return p;
}

}  // namespace

// Well-formed UTF-8 from start to end.
bool is_utf8(std::span<const std::uint8_t> bytes)
{
    for (std::string_view rest = text_of(bytes); !rest.empty();) {
        platform::Utf8Char c = platform::utf8_decode(rest);
        if (c.status != platform::Utf8Char::kOk) return false;
        rest.remove_prefix(c.length);
    }
    return true;
}

Loaded load_txt(std::span<const std::uint8_t> all, const std::string& file)
{
    std::span<const std::uint8_t> b = all.first(sauce_content_length(all));
    // DOS editors end a text file with SUB; it is the end mark, not a character.
    if (!b.empty() && b.back() == kSub) b = b.first(b.size() - 1);

    // Characters are decoded where they are read, and only the rows are kept, so memory
    // follows the rows the text makes, not the length of the file.
    Source src{b, is_utf8(b)};
    std::size_t i = 0;
    if (src.utf8 && b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) i = 3;  // U+FEFF

    Rows rows;
    std::uint8_t attr = kBlankAttr;
    long line = 1;
    while (i < b.size()) {
        std::size_t end = i;
        while (end < b.size() && b[end] != kLf) ++end;
        std::size_t text_end = end;
        if (text_end > i && b[text_end - 1] == kCr) --text_end;
        if (rows.size() == static_cast<std::size_t>(kMostRows))
            return loaded_fail(file, at(line, 0), too_many_rows("text"));

        LineWriter out;
        long column = 0;  // of the character at k, in characters from 1
        for (std::size_t k = i, next = 0; k < text_end; k = next) {
            char32_t u = src.at(k, next);
            ++column;
            if (u == '{' && next < text_end && b[next] == '{') {
                out.put('{', attr);
                ++next;
                ++column;
            } else if (u == '{') {
                // Only the start of what is inside is kept: well-formed markup is a few
                // characters, and a message quotes no more than kMarkupShown.
                std::vector<char32_t> inside;
                long markup_column = column;
                bool closed = false;
                while (next < text_end) {
                    char32_t v = src.at(next, next);
                    ++column;
                    if (v == '}') {
                        closed = true;
                        break;
                    }
                    if (inside.size() <= static_cast<std::size_t>(kMarkupShown)) inside.push_back(v);
                }
                if (!closed)
                    return loaded_fail(file, at(line, markup_column),
                                       "'{' starts markup that is not closed on this line "
                                       "(write {{ for a literal brace)");
                Markup m = parse_markup(inside);
                if (!m.ok)
                    return loaded_fail(file, at(line, markup_column),
                                       "bad markup " + quote(inside, src.utf8) + ": " +
                                           (m.why.empty() ? "expected {N}, {N,M}, {-} or {{" : m.why));
                if (m.fg < 0)
                    attr = kBlankAttr;
                else if (m.bg < 0)
                    attr = static_cast<std::uint8_t>((attr & 0x70) | m.fg);
                else
                    attr = static_cast<std::uint8_t>((m.bg << 4) | m.fg);
            } else if (u == kTab) {
                do out.put(kBlankChar, attr);
                while (out.width % kTabStop != 0);
            } else if (u == kCr) {
                return loaded_fail(file, at(line, column), "carriage return not followed by a line feed");
            } else {
                int glyph = src.utf8 ? platform::unicode_to_cp437(u) : static_cast<int>(u);
                if (glyph < 0) {
                    char buf[64];
                    std::snprintf(buf, sizeof buf, "U+%04X has no CP437 glyph", static_cast<unsigned>(u));
                    return loaded_fail(file, at(line, column), buf);
                }
                out.put(static_cast<std::uint8_t>(glyph), attr);
            }
        }
        if (out.width > kColumns)
            return loaded_fail(file, at(line, 0),
                               "line is " + std::to_string(out.width) + " columns wide; a row holds " +
                                   std::to_string(kColumns));
        rows.push_back(out.row);
        ++line;
        i = end + 1;
    }
    return loaded_ok(std::move(rows));
}

}  // namespace pack
