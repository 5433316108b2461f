// SPDX-License-Identifier: BSD-2-Clause
// Reading a source or manifest into memory, so the loaders only ever see bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pack {

// The whole of a regular file.  Anything else (a directory, a FIFO that could block the build,
// a device) is refused, as is a file too large to be art or prose.  On failure `error` says why
// in a few words ("No such file or directory").
bool read_whole_file(const std::string& path, std::vector<std::uint8_t>& out, std::string& error);

}  // namespace pack
