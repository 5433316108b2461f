// SPDX-License-Identifier: BSD-2-Clause
// An archive listed as a pack's members, through libarchive where the build has it (zip, lha,
// rar, 7z, tar and what else it reads).  Nothing is extracted to disk: a member is read into
// memory when its turn comes, from a second pass over the archive that streams to it.
//
// Bounds: a member claiming or inflating past kMostMemberBytes is not read; at most
// kMostMembers members are listed and at most kMostHeaders headers looked at; names with a
// ".." part, an absolute path, control bytes or invalid UTF-8 are set aside, and so are links,
// devices, FIFOs, encrypted members and anything below the first folder level.  Each is a note;
// a truncated or damaged archive keeps what was read before the damage.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "packs/folder.h"

namespace packs {

constexpr std::size_t kMostHeaders = 100000;

// Whether this build reads archives at all.
bool archives_supported();

// Whether a file name calls for the archive reader (.zip, .lha, .lzh, .rar, .7z, .tar and
// compressed tars), in any case.
bool archive_name(const std::string& name);

// Why a member's name is set aside ("a \"..\" part", "an absolute path", ...), or "" when it is
// fit to list: relative, UTF-8 without control characters, at most one folder deep.  A
// trailing '/' (a folder's own entry) is the caller's to skip.
std::string member_name_problem(const std::string& name);

Listing list_archive(const std::string& path);

// An archive's entry as its header says: what it is, whether it is encrypted, and the size it
// claims, when it claims one.
struct EntryFacts {
    enum class Type { kFile, kFolder, kOther };  // kOther: a link, device or FIFO
    Type type = Type::kFile;
    bool encrypted = false;
    std::optional<std::uint64_t> size;
};

// An archive's listing, one header after another in the archive's order, with the bounds
// above: whatever reads the headers (libarchive here, the page's own ZIP reader in the browser)
// lists them through this.
class ArchiveLister {
public:
    // One header; false once more than kMostHeaders have been looked at (a note says so), when
    // the reader stops.  `read` reads the member when its turn comes.
    bool add(const std::string& name, const EntryFacts& facts,
             std::function<bool(std::vector<std::uint8_t>&, std::string&)> read);
    // The headers stopped at damage after those added: a note, or the listing's error when
    // nothing was listed.
    void damaged(const std::string& label, const std::string& why);
    // The listing; ok unless the archive could not be read at all.
    Listing finish();
    // The members listed so far.
    std::size_t members() const { return out_.members.size(); }

private:
    Listing out_;
    std::size_t headers_ = 0, past_cap_ = 0;
    bool stopped_ = false;
};

}  // namespace packs
