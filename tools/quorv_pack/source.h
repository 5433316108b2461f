// SPDX-License-Identifier: BSD-2-Clause
// Choosing a loader by the source's file name, and turning a loaded piece into article rows.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "formats/canvas.h"
#include "tools/quorv_pack/rows.h"

namespace pack {

// .txt is the magazine's own prose; every other name is a piece of art in one of the scene's
// formats (formats::format_of: an unknown extension is ANSI, as the field's tools take it).
enum class Format { art, txt };

// By extension, in either case, since art from DOS is often named in capitals.
Format format_of(const std::string& path);

// Loads the bytes with the loader the name calls for, as 80-column rows.
Loaded load_source(std::span<const std::uint8_t> bytes, const std::string& file);

// A loaded piece as 80-column rows: a narrower one padded with blanks on the right, a wider
// one an error (an article is 80 columns), and the loader's problem kept with its offset.
Loaded rows_of(const formats::Loaded& loaded, const std::string& file);

}  // namespace pack
