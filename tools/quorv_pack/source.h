// SPDX-License-Identifier: BSD-2-Clause
// Choosing a loader by the source's file name.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "tools/quorv_pack/rows.h"

namespace pack {

enum class Format { ans, bin, txt, unknown };

// By extension, in either case, since art from DOS is often named in capitals.
Format format_of(const std::string& path);

// Loads the bytes with the loader the name calls for; an unknown extension is an error.
Loaded load_source(std::span<const std::uint8_t> bytes, const std::string& file);

}  // namespace pack
