// SPDX-License-Identifier: BSD-2-Clause
// A path from the command line to the data file of the issue that shows it.
#include "app/open_art.h"

#include "packs/archive.h"
#include "packs/folder.h"
#include "packs/pack_issue.h"

namespace {

std::string leaf_of(const std::string& path)
{
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    std::size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

OpenedArt failed(std::string why)
{
    OpenedArt o;
    o.error = std::move(why);
    return o;
}

OpenedArt from(packs::Built b, bool piece)
{
    OpenedArt o;
    o.piece = piece;
    o.notes = std::move(b.notes);
    if (!b.ok) {
        o.error = b.error;
        return o;
    }
    o.data = std::make_shared<const std::vector<std::uint8_t>>(std::move(b.data));
    o.looks = std::move(b.looks);
    return o;
}

}  // namespace

OpenedArt open_art(const std::string& path)
{
    if (packs::is_folder(path)) return open_pack(leaf_of(path), packs::list_folder(path));
    if (packs::archive_name(path)) return open_pack(leaf_of(path), packs::list_archive(path));
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!packs::read_regular_file(path, packs::kMostMemberBytes, bytes, why))
        return failed(packs::plain_label(path, 200) + ": " + why);
    return open_piece(std::move(bytes), leaf_of(path));
}

OpenedArt open_piece(std::vector<std::uint8_t> bytes, const std::string& name)
{
    packs::Built b = packs::issue_of_piece(bytes, name);
    auto look = std::make_shared<packs::Built>();
    look->ice = b.ice;
    look->letter_spacing = b.letter_spacing;
    look->code_page = b.code_page;
    look->font_height = b.font_height;
    look->font_glyphs = b.font_glyphs;
    look->font = std::move(b.font);
    look->palette = std::move(b.palette);
    OpenedArt o = from(std::move(b), true);
    o.look = look;
    o.name = name;
    o.bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    return o;
}

OpenedArt open_pack(const std::string& title, packs::Listing listing)
{
    if (!listing.ok) return failed(listing.error);
    return from(packs::issue_of_pack(title, listing.members, std::move(listing.notes)), false);
}

OpenedArt opened_pack(packs::Built built) { return from(std::move(built), false); }

OpenedArt open_library(const std::string& path) { return from(packs::issue_of_library(path), false); }
