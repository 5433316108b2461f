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

}  // namespace packs
