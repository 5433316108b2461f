// SPDX-License-Identifier: BSD-2-Clause
// The page's art, opened a step at a time.  The page begins an opening (a piece, the files of
// a folder, or a ZIP's central directory), lists its entries, then asks which entry to read
// next and hands its bytes over, until there is none; then it finishes.  Entries are listed
// through packs::ArchiveLister (the names, count and size bounds of an archive's listing) and
// read through packs::PackReader (the pack's own limits), so a pack opened here is the issue
// the native reader makes of it.  Every call runs while the program sleeps, never in its stack.
#include "app/web_art.h"

#include <emscripten.h>
#include <memory>
#include <string>
#include <vector>

#include "packs/archive.h"
#include "packs/folder.h"
#include "packs/pack_issue.h"

namespace {

// What the page opens (quorv_web_art_begin).
enum class Opened { kPiece = 0, kZip = 1, kFiles = 2 };

struct Opening {
    Opened kind = Opened::kPiece;
    std::string title;
    packs::ArchiveLister lister;
    std::size_t entries = 0;            // entries listed so far
    std::vector<std::size_t> entry_of;  // by member of the listing: the page's entry
    std::vector<std::string> notes;     // the page's own: what it set aside before listing
    bool listed = false;
    packs::Listing listing;
    std::unique_ptr<packs::PackReader> reader;
    std::size_t next = 0;      // the member looked at next
    bool piece_asked = false;  // a piece: its one entry asked for
    std::vector<std::uint8_t> buffer;
    std::string piece_failed;  // a piece: why its bytes could not be read
};

std::unique_ptr<Opening> opening;
OpenedArt ready;
bool have_ready = false;
std::string said;  // the text the page reads back (an error, the notes)

std::string joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines) s += (s.empty() ? "" : "\n") + l;
    return s;
}

void list_all(Opening& o)
{
    if (o.listed) return;
    o.listed = true;
    o.listing = o.lister.finish();
    std::vector<std::string> notes = o.notes;
    notes.insert(notes.end(), o.listing.notes.begin(), o.listing.notes.end());
    o.reader = std::make_unique<packs::PackReader>(o.title, std::move(notes));
}

}  // namespace

bool web_art_take(OpenedArt& art)
{
    if (!have_ready) return false;
    art = std::move(ready);
    ready = OpenedArt();
    have_ready = false;
    return true;
}

extern "C" {

// How the page opens a file by its name: 0 a piece, 1 a ZIP archive, 2 another archive (which
// the page does not read).
EMSCRIPTEN_KEEPALIVE int quorv_web_art_kind(const char* name)
{
    std::string n = name;
    if (!packs::archive_name(n)) return 0;
    std::string tail = n.size() >= 4 ? n.substr(n.size() - 4) : n;
    for (char& c : tail) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return tail == ".zip" ? 1 : 2;
}

// The packs' bounds, for the page's reads: 0 the bytes a member may have, 1 the members a
// pack lists, 2 the headers of an archive looked at.
EMSCRIPTEN_KEEPALIVE double quorv_web_pack_bound(int which)
{
    switch (which) {
    case 0: return static_cast<double>(packs::kMostMemberBytes);
    case 1: return static_cast<double>(packs::kMostMembers);
    default: return static_cast<double>(packs::kMostHeaders);
    }
}

// A new opening: kind as Opened, title the file's or the pack's name.
EMSCRIPTEN_KEEPALIVE void quorv_web_art_begin(int kind, const char* title)
{
    opening = std::make_unique<Opening>();
    opening->kind = static_cast<Opened>(kind);
    opening->title = title;
}

// One entry of a pack, in its order (a ZIP's central directory, a folder's names sorted):
// flags 1 a folder, 2 a link or other special file, 4 encrypted, 8 no size known.  0 once the
// listing takes no more entries.
EMSCRIPTEN_KEEPALIVE int quorv_web_art_entry(const char* name, double size, int flags)
{
    if (!opening || opening->listed) return 0;
    packs::EntryFacts facts;
    facts.type = flags & 1   ? packs::EntryFacts::Type::kFolder
                 : flags & 2 ? packs::EntryFacts::Type::kOther
                             : packs::EntryFacts::Type::kFile;
    facts.encrypted = (flags & 4) != 0;
    if (!(flags & 8) && size >= 0) facts.size = static_cast<std::uint64_t>(size);
    std::size_t before = opening->lister.members();
    bool more = opening->lister.add(name, facts, nullptr);
    if (opening->lister.members() > before) opening->entry_of.push_back(opening->entries);
    ++opening->entries;
    return more ? 1 : 0;
}

// A note of the page's own on the pack (what it did not list), and the damage that stopped
// its listing.
EMSCRIPTEN_KEEPALIVE void quorv_web_art_note(const char* text)
{
    if (opening) opening->notes.push_back(packs::plain_label(text, 300));
}
EMSCRIPTEN_KEEPALIVE void quorv_web_art_damaged(const char* why)
{
    if (opening && !opening->listed) opening->lister.damaged(opening->title, why);
}

// The page's entry whose bytes are wanted next, or -1 when no more are.
EMSCRIPTEN_KEEPALIVE int quorv_web_art_next()
{
    if (!opening) return -1;
    Opening& o = *opening;
    if (o.kind == Opened::kPiece) {
        if (o.piece_asked) return -1;
        o.piece_asked = true;
        return 0;
    }
    list_all(o);
    if (!o.listing.ok) return -1;
    while (o.next < o.listing.members.size()) {
        if (o.reader->wants(o.listing.members[o.next].name)) return static_cast<int>(o.entry_of[o.next]);
        ++o.next;
    }
    return -1;
}

// Room for the bytes of the entry wanted, which the page writes there before taking them.
EMSCRIPTEN_KEEPALIVE std::uint8_t* quorv_web_art_buffer(int length)
{
    if (!opening) return nullptr;
    opening->buffer.assign(static_cast<std::size_t>(length > 0 ? length : 0), 0);
    return opening->buffer.data();
}

// The entry wanted: its bytes are in the buffer, or `why` (not empty) says why they are not.
EMSCRIPTEN_KEEPALIVE void quorv_web_art_take(const char* why)
{
    if (!opening) return;
    Opening& o = *opening;
    std::string w = why;
    if (o.kind == Opened::kPiece) {
        o.piece_failed = w;
        return;
    }
    if (!o.listed || o.next >= o.listing.members.size()) return;
    const packs::Member& m = o.listing.members[o.next++];
    if (!w.empty())
        o.reader->not_read(m.name, w);
    else
        o.reader->take(m, std::move(o.buffer));
    o.buffer = {};
}

// The issue built: 1 when it opened (and waits to be shown), 0 when not (quorv_web_art_said
// says why).
EMSCRIPTEN_KEEPALIVE int quorv_web_art_finish()
{
    if (!opening) return 0;
    std::unique_ptr<Opening> o = std::move(opening);
    OpenedArt art;
    if (o->kind == Opened::kPiece) {
        if (!o->piece_failed.empty())
            art.error = packs::plain_label(o->title, 200) + ": " + o->piece_failed;
        else
            art = open_piece(std::move(o->buffer), o->title);
    } else {
        list_all(*o);
        art = o->listing.ok ? opened_pack(o->reader->finish()) : open_pack(o->title, std::move(o->listing));
    }
    if (!art.error.empty()) {
        said = art.error;
        return 0;
    }
    said = joined(art.notes);
    ready = std::move(art);
    have_ready = true;
    return 1;
}

// What the last finish said: why it failed, or the notes of what was set aside.
EMSCRIPTEN_KEEPALIVE const char* quorv_web_art_said() { return said.c_str(); }
}
