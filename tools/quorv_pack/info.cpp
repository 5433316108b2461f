// SPDX-License-Identifier: BSD-2-Clause
// --info and the width-true --to-bin.
#include "tools/quorv_pack/info.h"

#include "formats/fonts.h"
#include "formats/formats.h"
#include "platform/pc/cp437.h"
#include "tools/quorv_pack/read_file.h"
#include "tools/quorv_pack/rows.h"
#include "tools/quorv_pack/source.h"
#include "tools/quorv_pack/txt_loader.h"

namespace pack {
namespace {

// A CP437 field as UTF-8, made safe to print.
std::string shown(const std::string& cp437)
{
    std::string utf8;
    for (char c : cp437) {
        char buf[4];
        int n = platform::cp437_to_utf8(static_cast<std::uint8_t>(c), buf);
        utf8.append(buf, static_cast<std::size_t>(n));
    }
    return printable_name(utf8);
}

const char* aspect_name(int a)
{
    switch (a) {
    case 1: return "stretch";
    case 2: return "square";
    default: return "unset";
    }
}

}  // namespace

bool load_piece(const std::string& path, formats::Canvas& out, std::ostream& err)
{
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!read_whole_file(path, bytes, why)) {
        err << "quorv-pack: " << printable_name(path) << ": cannot read: " << why << "\n";
        return false;
    }
    if (format_of(path) == Format::txt) {
        Loaded l = load_txt(bytes, path);
        if (!l.ok) {
            err << "quorv-pack: " << describe(l.problem) << "\n";
            return false;
        }
        out = formats::Canvas{};
        out.height = static_cast<int>(l.rows.size());
        for (const Row& r : l.rows) out.cells.insert(out.cells.end(), r.begin(), r.end());
        return true;
    }
    formats::Loaded l = formats::load(bytes, path);
    if (!l.ok) {
        Problem p{path, Place{}, l.problem.message};
        p.place.offset = l.problem.offset;
        err << "quorv-pack: " << describe(p) << "\n";
        return false;
    }
    out = std::move(l.canvas);
    return true;
}

void print_info(const formats::Canvas& c, std::ostream& out)
{
    const formats::Sauce none;
    const formats::Sauce& s = c.sauce ? *c.sauce : none;
    formats::FontChoice font = formats::choose_font(c);
    int spacing = formats::letter_spacing(c, font);
    out << "format: " << formats::format_name(c.format) << "\n"
        << "columns: " << c.width << "\n"
        << "rows: " << c.height << "\n"
        << "ice: " << (c.ice ? "yes" : "no") << "\n"
        << "letter-spacing: " << spacing << "\n"
        << "aspect: " << aspect_name(s.aspect()) << "\n"
        << "font: " << shown(font.name);
    if (!font.substituted.empty()) out << " (for " << shown(font.substituted) << ")";
    out << "\n"
        << "title: " << shown(s.title) << "\n"
        << "author: " << shown(s.author) << "\n"
        << "group: " << shown(s.group) << "\n"
        << "date: " << shown(s.date) << "\n";
    if (s.comments.empty()) out << "comments:\n";
    for (const std::string& line : s.comments) out << "comments: " << shown(line) << "\n";
    out << "animated: " << (c.animated ? "yes" : "no") << "\n";
    for (const std::string& d : c.doubts) out << "doubt: " << shown(d) << "\n";
}

std::vector<std::uint8_t> own_bin(const formats::Canvas& c)
{
    std::vector<std::uint8_t> out = c.cells;
    formats::Sauce s = c.sauce ? *c.sauce : formats::Sauce{};
    s.data_type = static_cast<std::uint8_t>(formats::SauceData::binary_text);
    // FileType holds half the width, so an odd width or one past 510 cannot be stated.
    s.file_type = c.width % 2 == 0 && c.width <= 510 ? static_cast<std::uint8_t>(c.width / 2) : 0;
    s.tinfo[0] = s.tinfo[1] = s.tinfo[2] = s.tinfo[3] = 0;
    s.flags = static_cast<std::uint8_t>((c.ice ? 1 : 0) | (s.flags & 0x1E));
    if (c.font) s.font.clear();  // the file's own font does not go into a .bin
    std::vector<std::uint8_t> record = formats::write_sauce(s, static_cast<std::uint32_t>(out.size()));
    out.insert(out.end(), record.begin(), record.end());
    return out;
}

}  // namespace pack
