// SPDX-License-Identifier: BSD-2-Clause
// `quorv PATH`: a piece, a folder or an archive made into the data file the reader reads, in
// memory (packs/).  Nothing is written to disk.  The page opens what it is handed the same
// way, from bytes and listings it reads itself (open_piece, open_pack).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "packs/folder.h"
#include "packs/pack_issue.h"

struct OpenedArt {
    std::string error;   // one line; empty when it opened
    bool piece = false;  // one piece (its viewer), else a pack (the menu)
    std::shared_ptr<const std::vector<std::uint8_t>> data;
    std::string name;                                        // a piece's file name, which says its format
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;  // a piece's own bytes
    std::shared_ptr<const packs::Built> look;                // a piece's iCE, spacing, font and palette
    std::vector<std::string> notes;                          // what was set aside or cut
    std::vector<ArticleLook> looks;                          // a pack's articles', by number - 1
};

OpenedArt open_art(const std::string& path);
// A piece from its bytes and its file name (which says its format).
OpenedArt open_piece(std::vector<std::uint8_t> bytes, const std::string& name);
// A pack named `title` from its listing (a folder's or an archive's).
OpenedArt open_pack(const std::string& title, packs::Listing listing);
// A pack's issue built already (packs::PackReader).
OpenedArt opened_pack(packs::Built built);
// A library of packs (--library), as one issue.
OpenedArt open_library(const std::string& path);
