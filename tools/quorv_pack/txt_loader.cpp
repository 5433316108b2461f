// SPDX-License-Identifier: BSD-2-Clause
// Turning marked-up prose into rows.
#include "tools/quorv_pack/txt_loader.h"

#include <cstdio>
#include <vector>

#include "platform/pc/cp437.h"
#include "tools/quorv_pack/sauce.h"

namespace pack {
namespace {

constexpr char32_t kTab = 0x09;
constexpr char32_t kLf = 0x0A;
constexpr char32_t kCr = 0x0D;
constexpr std::uint8_t kSub = 0x1A;
constexpr int kTabStop = 8;
constexpr int kMarkupShown = 24;  // longest stretch of bad markup quoted back

// Walks well-formed UTF-8; returns false at the first byte that breaks it.
bool check_utf8(std::span<const std::uint8_t> b)
{
    std::size_t i = 0;
    while (i < b.size()) {
        std::uint8_t c = b[i];
        int extra;
        char32_t cp, min;
        if (c < 0x80) {
            extra = 0;
            cp = c;
            min = 0;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
            min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
            min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
            min = 0x10000;
        } else
            return false;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= b.size() || (b[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (b[i + k] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// One character of the source at byte i, and the byte after it.  The source is either all
// well-formed UTF-8 (checked beforehand) or CP437 bytes, so there is nothing to check here.
struct Source {
    std::span<const std::uint8_t> b;
    bool utf8;

    char32_t at(std::size_t i, std::size_t& next) const
    {
        std::uint8_t c = b[i];
        int extra = !utf8 || c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : 3;
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (b[i + k] & 0x3F);
        next = i + extra + 1;
        return cp;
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

// Markup quoted back in a message: readable, and never a control character on the terminal.
std::string quote(const std::vector<char32_t>& units, bool utf8)
{
    std::string out = "{";
    std::size_t n = 0;
    for (char32_t u : units) {
        if (++n > kMarkupShown) {
            out += "...";
            break;
        }
        // C0, DEL and, in UTF-8, the C1 controls (U+0080-U+009F: U+009B is CSI to some
        // terminals).  CP437's bytes 80h-9Fh are letters, shown as their Unicode characters.
        if (u < 0x20 || u == 0x7F || (utf8 && u >= 0x80 && u <= 0x9F)) {
            out += '?';
            continue;
        }
        if (!utf8) {
            char buf[4];
            out.append(buf,
                       static_cast<std::size_t>(platform::cp437_to_utf8(static_cast<std::uint8_t>(u), buf)));
        } else if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else if (u < 0x10000) {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (u >> 18));
            out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out + "}";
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

bool is_utf8(std::span<const std::uint8_t> bytes) { return check_utf8(bytes); }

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
