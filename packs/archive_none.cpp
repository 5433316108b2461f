// SPDX-License-Identifier: BSD-2-Clause
// A build without libarchive: an archive is refused with what it needs.
#include "packs/archive.h"

namespace packs {

bool archives_supported() { return false; }

Listing list_archive(const std::string& path)
{
    Listing l;
    l.error = plain_label(path, 200) + ": archives need libarchive (libarchive-dev) when quorv is built";
    return l;
}

}  // namespace packs
