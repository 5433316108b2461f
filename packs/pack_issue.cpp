// SPDX-License-Identifier: BSD-2-Clause
// Pieces and packs made into an issue in memory: each file loaded through the formats
// library and cut into the reader's rows (80 columns, at most issue::kMostRows), the issue
// laid out within the reader's limits (check_issue) and written as a data file with a head.
#include "packs/pack_issue.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <optional>

#include "common/screens.h"
#include "formats/fonts.h"
#include "formats/formats.h"
#include "formats/sauce.h"
#include "issue/data_file.h"
#include "issue/issue.h"
#include "issue/issue_text.h"

namespace packs {

namespace {

using Rows = std::vector<std::uint8_t>;  // whole rows of kRowBytes

constexpr std::size_t kBoxWidth = 30;  // a pack's list boxes
constexpr int kMostPieceMenus = issue::kMostMenus - 1;

std::string lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string extension_of(const std::string& name)
{
    std::size_t slash = name.rfind('/');
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return lower(name.substr(dot + 1));
}

std::string base_name(const std::string& name)
{
    std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

bool one_of(const std::string& ext, std::initializer_list<const char*> list)
{
    for (const char* e : list)
        if (ext == e) return true;
    return false;
}

enum class Kind { kPiece, kInfo, kArchive, kOther };

// What a pack's file is, by its extension; a group tag (any other extension of three
// letters or fewer) counts as a piece when it reads as one.
Kind kind_of(const std::string& name)
{
    std::string ext = extension_of(name);
    if (one_of(ext, {"nfo", "diz", "txt", "doc", "1st", "me"})) return Kind::kInfo;
    if (one_of(ext, {"zip", "lha", "lzh", "rar", "7z", "tar", "gz", "tgz", "bz2", "xz", "arj", "arc", "zoo"}))
        return Kind::kArchive;
    if (one_of(ext,
               {"ans", "asc", "bin", "xb", "adf", "idf", "tnd", "pcb", "avt", "ice", "lit", "drk", "cia"}))
        return Kind::kPiece;
    if (one_of(ext,
               {"exe", "com", "bat", "png", "gif", "jpg", "jpeg", "bmp", "pcx", "lbm", "mod", "s3m", "xm",
                "it",  "mp3", "wav", "ogg", "flc", "fli", "rip",  "sys", "dll", "pdf", "htm", "html"}))
        return Kind::kOther;
    return ext.empty() || ext.size() > 3 ? Kind::kOther : Kind::kPiece;
}

// The reader's rows of columns [left, left + 80) of a canvas: cut at issue::kMostRows rows,
// blanks where the canvas is narrower.
Rows strip_rows(const formats::Canvas& c, int left)
{
    int rows = std::min<int>(c.height, static_cast<int>(issue::kMostRows));
    Rows out(static_cast<std::size_t>(std::max(rows, 1)) * kRowBytes);
    for (std::size_t i = 0; i < out.size(); i += 2) {
        out[i] = formats::kBlankChar;
        out[i + 1] = formats::kBlankAttr;
    }
    for (int r = 0; r < rows; ++r)
        for (int x = 0; x < kStripColumns && left + x < c.width; ++x)
            std::memcpy(&out[(static_cast<std::size_t>(r) * kStripColumns + x) * 2], c.cell(r, left + x), 2);
    return out;
}

// Rows of plain text, light grey on black, one line a row cut at 80 columns.
Rows text_rows(const std::vector<std::string>& lines)
{
    Rows out;
    for (const std::string& line : lines) {
        Rows row(kRowBytes);
        for (int x = 0; x < kStripColumns; ++x) {
            row[static_cast<std::size_t>(x) * 2] = x < static_cast<int>(line.size()) ? line[x] : ' ';
            row[static_cast<std::size_t>(x) * 2 + 1] = 0x07;
        }
        out.insert(out.end(), row.begin(), row.end());
        if (out.size() >= issue::kMostRows * kRowBytes) break;
    }
    if (out.empty()) return text_rows({" "});
    return out;
}

std::string sauce_text(const std::optional<formats::Sauce>& s, const std::string& fallback)
{
    if (!s) return fallback;
    std::string t = s->title.empty() ? fallback : s->title;
    std::string who = s->author;
    if (!s->group.empty()) who += (who.empty() ? "" : "/") + s->group;
    return who.empty() ? t : t + " by " + who;
}

// The data file: the head (mark, descriptor, screens), then every article's rows in order.
std::vector<std::uint8_t> data_file(const issue::Issue& is, const std::vector<std::uint8_t>& title,
                                    const std::vector<Rows>& rows)
{
    std::string descriptor = issue::descriptor_text(is);
    std::vector<std::uint8_t> data(std::begin(issue::kIssueMark), std::end(issue::kIssueMark));
    auto n = static_cast<std::uint32_t>(descriptor.size());
    for (int k = 0; k < 4; ++k) data.push_back(static_cast<std::uint8_t>(n >> (8 * k)));
    data.insert(data.end(), descriptor.begin(), descriptor.end());
    std::vector<std::vector<std::uint8_t>> screens = {
        title,
        {menu_background_0, menu_background_0 + kScreenBytes},
        {menu_background_1, menu_background_1 + kScreenBytes},
        {menu_background_2, menu_background_2 + kScreenBytes},
        {roster_screen, roster_screen + kScreenBytes},
        {viewer_header, viewer_header + kViewerHeaderBytes},
    };
    for (int b = issue::kBackdrop1; b <= issue::kBackdrop3; ++b)
        issue::draw_menu_bar(is, screens[static_cast<std::size_t>(b)].data());
    for (const auto& s : screens) data.insert(data.end(), s.begin(), s.end());
    for (const Rows& r : rows) data.insert(data.end(), r.begin(), r.end());
    return data;
}

Built checked(const issue::Issue& is, const std::vector<std::uint8_t>& title, const std::vector<Rows>& rows,
              std::vector<std::string> notes)
{
    Built b;
    b.notes = std::move(notes);
    issue::Fault f = issue::check_issue(is);
    if (!f.message.empty()) {
        b.error = "cannot lay the pack out as an issue: " + f.message;
        return b;
    }
    b.data = data_file(is, title, rows);
    b.ok = true;
    return b;
}

}  // namespace

std::string plain_label(const std::string& text, std::size_t most)
{
    std::string out;
    for (char c : text) {
        if (out.size() >= most) break;
        out += c >= 0x20 && c < 0x7F ? c : '?';
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    std::size_t lead = out.find_first_not_of(' ');
    return lead == std::string::npos ? "" : out.substr(lead);
}

std::string artist_of(const std::string& sauce_author, const std::string& file_name)
{
    std::string author = plain_label(sauce_author, 20);
    if (!author.empty()) return author;
    std::string base = base_name(file_name);
    std::string ext = extension_of(base);
    if (kind_of(base) == Kind::kPiece &&
        !one_of(ext, {"ans", "asc", "bin", "xb", "adf", "idf", "tnd", "pcb", "avt"}))
        return plain_label(base.substr(base.size() - ext.size()), 8);
    std::string stem = base.substr(0, base.size() - (ext.empty() ? 0 : ext.size() + 1));
    std::size_t cut = stem.find_first_of("-_");
    if (cut == std::string::npos || cut == 0 || cut > 8) return "";
    return plain_label(lower(stem.substr(0, cut)), 8);
}

Built issue_of_piece(std::span<const std::uint8_t> bytes, const std::string& name)
{
    formats::Loaded l = formats::load(bytes, name);
    if (!l.ok) {
        Built b;
        b.error = plain_label(base_name(name), 64) + ": " + l.problem.message +
                  (l.problem.offset >= 0 ? " at byte " + std::to_string(l.problem.offset) : "");
        return b;
    }
    const formats::Canvas& c = l.canvas;
    std::vector<std::string> notes = c.doubts;
    if (c.height > static_cast<int>(issue::kMostRows))
        notes.push_back("shows the first " + std::to_string(issue::kMostRows) + " of its " +
                        std::to_string(c.height) + " rows");
    // The canvas cap keeps a piece within the issue's articles, a strip each.
    static_assert((formats::kMaxColumns + kStripColumns - 1) / kStripColumns <= issue::kMostArticles);
    int strips = (c.width + kStripColumns - 1) / kStripColumns;
    issue::Issue is;
    is.name =
        plain_label(c.sauce && !c.sauce->title.empty() ? c.sauce->title : base_name(name), issue::kMostText);
    if (is.name.empty()) is.name = "PIECE";
    is.menus.push_back({"PIECE", 2, 1, 78});
    std::string label = plain_label(sauce_text(c.sauce, base_name(name)), issue::kMostText);
    std::vector<Rows> rows;
    for (int s = 0; s < strips; ++s) {
        int left = std::min(s * kStripColumns, std::max(c.width - kStripColumns, 0));
        std::string where;
        if (strips > 1)
            where = "  " + std::to_string(left + 1) + "-" +
                    std::to_string(std::min(left + kStripColumns, c.width)) + "/" + std::to_string(c.width);
        std::string item = plain_label(label, issue::kMostText - where.size()) + where;
        rows.push_back(strip_rows(c, left));
        is.articles.push_back(
            {0, item, issue::Viewer::kArt, name, static_cast<std::uint32_t>(rows.back().size() / kRowBytes)});
    }
    Built b = checked(is, std::vector<std::uint8_t>(title_screen, title_screen + kScreenBytes), rows, notes);
    b.ice = c.ice;
    b.letter_spacing = c.letter_spacing;
    if (!c.font) b.code_page = formats::choose_font(c).code_page;
    if (c.font) {
        b.font_height = c.font->height;
        b.font_glyphs = c.font->glyphs;
        b.font = c.font->bits;
    }
    if (c.palette)
        for (const formats::Rgb& rgb : *c.palette)
            for (std::uint8_t v : {rgb.r, rgb.g, rgb.b})
                b.palette.push_back(static_cast<std::uint8_t>(v >> 2));
    return b;
}

namespace {

using Piece = PackPiece;

// What a piece asks of the VGA: iCE colours, 8-dot letters, its own font of the mode's 16
// lines or a code page for the ROM font, its palette (6 bits a component, as the DAC has).
ArticleLook look_of(const formats::Canvas& c)
{
    ArticleLook look;
    look.ice = c.ice;
    look.dots = c.letter_spacing == 8 ? 8 : 0;
    if (!c.font) look.code_page = formats::choose_font(c).code_page;
    if (c.font && c.font->height == 16)
        look.font = std::make_shared<const std::vector<std::uint8_t>>(c.font->bits);
    if (c.palette) {
        std::vector<std::uint8_t> dac;
        for (const formats::Rgb& rgb : *c.palette)
            for (std::uint8_t v : {rgb.r, rgb.g, rgb.b}) dac.push_back(static_cast<std::uint8_t>(v >> 2));
        if (dac.size() == 48)
            look.palette = std::make_shared<const std::vector<std::uint8_t>>(std::move(dac));
    }
    return look;
}

// The title screen: the first 25 rows of FILE_ID.DIZ or the NFO as drawn, else the pack's name.
std::vector<std::uint8_t> title_screen_of(const Rows& drawn, const std::string& name)
{
    std::vector<std::uint8_t> screen = text_rows(std::vector<std::string>(kTextRows, ""));
    screen.resize(kScreenBytes);
    if (!drawn.empty()) {
        std::copy(drawn.begin(), drawn.begin() + std::min<std::size_t>(drawn.size(), kScreenBytes),
                  screen.begin());
    } else {
        std::size_t at = 12 * kRowBytes + (kStripColumns - std::min<std::size_t>(name.size(), 78)) / 2 * 2;
        for (std::size_t i = 0; i < name.size() && i < 78; ++i) {
            screen[at + i * 2] = static_cast<std::uint8_t>(name[i]);
            screen[at + i * 2 + 1] = 0x0F;
        }
    }
    return screen;
}

// The first line of a text with letters in it, as the pack's name.
std::string first_line(const formats::Canvas& c)
{
    for (int r = 0; r < c.height && r < 25; ++r) {
        std::string line;
        for (int x = 0; x < c.width; ++x) line += static_cast<char>(c.cell(r, x)[0]);
        std::string plain = plain_label(line, 200);
        std::string kept;
        for (char ch : plain) kept += ch == '?' ? ' ' : ch;
        if (std::any_of(kept.begin(), kept.end(),
                        [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)); }))
            return plain_label(kept, issue::kMostText);
    }
    return "";
}

// Pieces sorted by artist, a menu an artist (split past issue::kMostItems); when that makes
// more than kMostPieceMenus, even menus of consecutive pieces.  The pieces are at most
// kMostArticles - 1, so even menus stay within issue::kMostItems.
static_assert((issue::kMostArticles - 1 + kMostPieceMenus - 1) / kMostPieceMenus <= issue::kMostItems);
std::vector<std::vector<const Piece*>> menus_of(const std::vector<Piece>& pieces)
{
    const auto most_items = static_cast<std::size_t>(issue::kMostItems);
    const auto most_menus = static_cast<std::size_t>(kMostPieceMenus);
    std::vector<std::vector<const Piece*>> menus;
    for (const Piece& p : pieces) {
        bool new_artist = menus.empty() || menus.back().back()->artist != p.artist;
        if (menus.empty() || new_artist || menus.back().size() == most_items) menus.emplace_back();
        menus.back().push_back(&p);
    }
    if (menus.size() <= most_menus) return menus;
    // Too many artists for the bar: the pieces, still in artist order, in even menus.
    std::size_t per = (pieces.size() + most_menus - 1) / most_menus;
    menus.clear();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i % per == 0) menus.emplace_back();
        menus.back().push_back(&pieces[i]);
    }
    return menus;
}

// The issue of a pack read: the info menu (its texts and the notes), then the pieces in
// menus by artist; `name` and `title_rows` from FILE_ID.DIZ or the NFO when it has one.
Built lay_out(const std::string& title, const std::string& name, const Rows& title_rows,
              std::vector<Piece> pieces, std::vector<std::pair<std::string, Rows>> info,
              std::vector<std::string> notes)
{
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const Piece& a, const Piece& b) { return lower(a.artist) < lower(b.artist); });

    issue::Issue is;
    is.name = plain_label(!name.empty() ? name : title, issue::kMostText);
    if (is.name.empty()) is.name = "PACK";
    std::vector<Rows> rows;
    auto menu_titles_fit = [&](std::vector<std::string>& titles) {
        // Each title needs its columns and a marker column on either side.
        std::size_t per = (issue::kBarColumns - 1) / titles.size() - 2;
        for (std::string& t : titles) t = plain_label(t, per);
    };
    std::vector<std::vector<const Piece*>> groups = menus_of(pieces);
    std::vector<std::string> titles;
    titles.push_back("INFO");
    for (const auto& g : groups)
        titles.push_back(g.front()->artist == g.back()->artist ? g.front()->artist : g.front()->artist + "+");
    menu_titles_fit(titles);
    int column = 2;
    for (std::size_t m = 0; m < titles.size(); ++m) {
        int left = std::min(column, static_cast<int>(issue::kBarColumns - kBoxWidth - 1));
        is.menus.push_back({titles[m].empty() ? "?" : titles[m], column, left, static_cast<int>(kBoxWidth)});
        column += static_cast<int>(is.menus.back().title.size()) + 2;
    }
    for (auto& [label, r] : info) {
        is.articles.push_back(
            {0, label, issue::Viewer::kText, label, static_cast<std::uint32_t>(r.size() / kRowBytes)});
        rows.push_back(std::move(r));
    }
    std::vector<std::string> shown_notes = notes;
    if (shown_notes.empty()) shown_notes.push_back("every file of the pack was read");
    is.articles.push_back({0, "NOTES ON THE PACK", issue::Viewer::kText, "-", 0});
    rows.push_back(text_rows(shown_notes));
    is.articles.back().rows = static_cast<std::uint32_t>(rows.back().size() / kRowBytes);
    std::vector<ArticleLook> looks(is.articles.size());
    for (std::size_t g = 0; g < groups.size(); ++g)
        for (const Piece* p : groups[g]) {
            is.articles.push_back({static_cast<int>(g + 1), p->label, issue::Viewer::kArt, p->label,
                                   static_cast<std::uint32_t>(p->rows.size() / kRowBytes)});
            rows.push_back(p->rows);
            looks.push_back(p->look);
        }
    Built b = checked(is, title_screen_of(title_rows, is.name), rows, std::move(notes));
    if (b.ok && std::any_of(looks.begin(), looks.end(), [](const ArticleLook& l) { return !l.plain(); }))
        b.looks = std::move(looks);
    return b;
}

}  // namespace

PackReader::PackReader(std::string title, std::vector<std::string> notes)
    : title_(std::move(title)), notes_(std::move(notes))
{}

bool PackReader::wants(const std::string& name)
{
    std::string shown = plain_label(name, 200);
    Kind kind = kind_of(name);
    if (kind == Kind::kArchive) {
        notes_.push_back(shown + ": an archive inside the pack, listed, not opened");
        return false;
    }
    if (kind == Kind::kOther) {
        notes_.push_back(shown + ": not a text-mode piece, skipped");
        return false;
    }
    if (pieces_.size() + info_.size() >= static_cast<std::size_t>(issue::kMostArticles - 1)) {
        notes_.push_back(shown + ": not shown, an issue holds " + std::to_string(issue::kMostArticles) +
                         " articles");
        return false;
    }
    if (kind == Kind::kInfo && info_.size() >= static_cast<std::size_t>(issue::kMostItems - 1)) {
        notes_.push_back(shown + ": not shown, the info menu holds " + std::to_string(issue::kMostItems) +
                         " items");
        return false;
    }
    return true;
}

void PackReader::not_read(const std::string& name, const std::string& why)
{
    notes_.push_back(plain_label(name, 200) + ": " + why);
}

void PackReader::take(const Member& m, std::vector<std::uint8_t> bytes)
{
    std::string shown = plain_label(m.name, 200);
    formats::Loaded l = formats::load(bytes, m.name);
    bytes = {};
    if (!l.ok) {
        notes_.push_back(shown + ": " + l.problem.message);
        return;
    }
    const formats::Canvas& c = l.canvas;
    if (c.width > kStripColumns)
        notes_.push_back(shown + ": shows its first 80 of " + std::to_string(c.width) + " columns");
    if (c.height > static_cast<int>(issue::kMostRows))
        notes_.push_back(shown + ": shows its first " + std::to_string(issue::kMostRows) + " of " +
                         std::to_string(c.height) + " rows");
    std::string base = lower(base_name(m.name));
    if (kind_of(m.name) == Kind::kInfo) {
        if (base == "file_id.diz" && diz_.empty()) diz_ = strip_rows(c, 0), name_diz_ = first_line(c);
        if (extension_of(base) == "nfo" && nfo_.empty()) nfo_ = strip_rows(c, 0), name_nfo_ = first_line(c);
        info_.emplace_back(plain_label(m.name, kBoxWidth - 2), strip_rows(c, 0));
        return;
    }
    std::string artist = m.group.empty() ? artist_of(c.sauce ? c.sauce->author : "", m.name) : m.group;
    std::string label = plain_label(sauce_text(c.sauce, base_name(m.name)), kBoxWidth - 2);
    pieces_.push_back(
        {artist.empty() ? "MISC" : artist, label.empty() ? "?" : label, strip_rows(c, 0), look_of(c)});
}

Built PackReader::finish()
{
    if (pieces_.empty() && info_.empty()) {
        Built b;
        b.error =
            "no piece of the pack could be read" + (notes_.empty() ? std::string() : ": " + notes_.front());
        b.notes = std::move(notes_);
        return b;
    }
    return lay_out(title_, !name_diz_.empty() ? name_diz_ : name_nfo_, !diz_.empty() ? diz_ : nfo_,
                   std::move(pieces_), std::move(info_), std::move(notes_));
}

Built issue_of_pack(const std::string& title, const std::vector<Member>& members,
                    std::vector<std::string> notes)
{
    PackReader reader(title, std::move(notes));
    for (const Member& m : members) {
        if (!reader.wants(m.name)) continue;
        std::vector<std::uint8_t> bytes;
        std::string why;
        if (!m.read(bytes, why)) {
            reader.not_read(m.name, why);
            continue;
        }
        reader.take(m, std::move(bytes));
    }
    return reader.finish();
}

}  // namespace packs
