// SPDX-License-Identifier: BSD-2-Clause
// Where a file's own content ends before its SAUCE record (formats/sauce.h reads the record).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace pack {

// The length of the file's own content: everything before a SAUCE record at the end, its
// COMNT block when there is one, and the SUB (1Ah) end-of-file mark written just before them.
// A file without a well-formed record keeps its whole length.
std::size_t sauce_content_length(std::span<const std::uint8_t> bytes);

}  // namespace pack
