// SPDX-License-Identifier: BSD-2-Clause
// A folder of art listed as a pack's members, read only, one level of folders deep.  Only
// regular files are read; a symbolic link is followed only when it stays inside the folder;
// FIFOs, devices and sockets are never opened; a file past kMostMemberBytes is refused.
// Nothing is written.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "packs/pack_issue.h"

namespace packs {

// The bounds of a listing: a member read whole is at most this big, a listing holds at most
// this many members (the rest are counted in a note).  Together with the issue's own limits
// (98 articles of at most 600 rows) they bound what a pack costs in memory.
constexpr std::size_t kMostMemberBytes = 8u << 20;
constexpr std::size_t kMostMembers = 4096;

struct Listing {
    bool ok = false;
    std::string error;               // when !ok: why the folder (or archive) cannot be read at all
    std::vector<Member> members;     // in name order
    std::vector<std::string> notes;  // what was set aside, one line each
};

Listing list_folder(const std::string& path);

// Whether a path names a folder (following a link given on the command line).
bool is_folder(const std::string& path);

// The real path of a host path (links and dot parts resolved), or empty.
std::string real_path(const std::string& path);

// Reads a regular file whole, refusing one past `most` bytes, a FIFO or a device.
bool read_regular_file(const std::string& path, std::size_t most, std::vector<std::uint8_t>& bytes,
                       std::string& why);

}  // namespace packs
