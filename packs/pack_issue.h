// SPDX-License-Identifier: BSD-2-Clause
// A piece, or a pack of them, made into an issue the reader shows: a data file built in
// memory (issue/data_file.h) from files read through the formats library.  Bytes in, bytes
// out: listing a folder or an archive is done elsewhere (folder.h), and nothing is written.
//
// One piece: its 80-column strips, one article each (a piece wider than the screen pans from
// one to the next), labelled with SAUCE's title, author and group.  A pack: an info menu of
// its NFO and text files and of what was set aside while reading it, then its pieces in menus
// by artist (SAUCE's author, else the group tag in the file's name), the title screen drawn
// from FILE_ID.DIZ or the NFO.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/contents.h"

namespace packs {

// What the reader shows of a piece: at most this many rows (an article is loaded whole into
// the reader's work buffer) and this many strips of 80 columns.
constexpr int kStripColumns = 80;

struct Built {
    bool ok = false;
    std::vector<std::uint8_t> data;  // the data file
    std::string error;               // when !ok: why, one line
    std::vector<std::string> notes;  // what was set aside or cut, one line each
    // How a single piece asks to be shown (issue_of_piece only): iCE colours, its letter
    // spacing (8 or 9, 0 unsaid), its own font (height lines a glyph, 256 or 512 glyphs, one
    // byte a line) and palette (16 colours, R G B, 6 bits each).
    bool ice = false;
    int letter_spacing = 0;
    int code_page = 437;  // the code page SAUCE's font names, for a piece without its own font
    int font_height = 0, font_glyphs = 0;
    std::vector<std::uint8_t> font;
    std::vector<std::uint8_t> palette;
    // How each article of a pack asks to be shown (issue_of_pack only), by number - 1: its
    // piece's iCE colours, letter spacing, code page, own font and palette.
    std::vector<ArticleLook> looks;
};

// One piece, from its bytes and its file name (which says the format).
Built issue_of_piece(std::span<const std::uint8_t> bytes, const std::string& name);

// A file of a pack: its name within the pack ("sub/NAME.ANS" one level deep), and how to read
// it (false with why, the bytes bounded by the reader), called once, when its turn comes.
struct Member {
    std::string name;
    std::function<bool(std::vector<std::uint8_t>& bytes, std::string& why)> read;
    std::string group;  // when given, the menu it is filed under instead of its artist's
};

// A pack read a member at a time, for a host that reads the members itself and between the
// steps (the page, whose reads are asynchronous): issue_of_pack is this over its members.
struct PackPiece {
    std::string artist, label;
    std::vector<std::uint8_t> rows;
    ArticleLook look;  // what it asks of the VGA while it is shown
};
class PackReader {
public:
    PackReader(std::string title, std::vector<std::string> notes);
    // Whether the member is read next; false when its kind or the issue's limits set it aside
    // (a note says which).
    bool wants(const std::string& name);
    // The member wanted, read; or why it could not be.
    void take(const Member& m, std::vector<std::uint8_t> bytes);
    void not_read(const std::string& name, const std::string& why);
    Built finish();

private:
    std::string title_;
    std::vector<std::string> notes_;
    std::vector<PackPiece> pieces_;
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> info_;
    std::vector<std::uint8_t> diz_, nfo_;
    std::string name_diz_, name_nfo_;
};

// A pack named `title` from its members; `notes` are what the listing set aside, shown in the
// info menu with the pack's own.  Fails only when no member is readable.
Built issue_of_pack(const std::string& title, const std::vector<Member>& members,
                    std::vector<std::string> notes);

// The text a name shows: printable ASCII, anything else as '?', at most `most` characters.
std::string plain_label(const std::string& text, std::size_t most);

// The artist a piece is filed under: SAUCE's author, else the group tag of its file name
// (the letters after the last '-' or '_' of "tx-cool.ans", or its extension when that is no
// format's: "COOL.CIA" -> "CIA"), else "".
std::string artist_of(const std::string& sauce_author, const std::string& file_name);

// A library: a folder of packs (folders and archives), read-only, shown as one issue with a
// menu for each pack (within the reader's limits: the first nine packs, 97 pieces in all;
// the rest are named in the notes).  Links out of the library, FIFOs and devices are never
// opened, and each pack is read with the bounds of list_folder and list_archive.
Built issue_of_library(const std::string& path);

}  // namespace packs
