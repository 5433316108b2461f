// SPDX-License-Identifier: BSD-2-Clause
// .bin through the formats library.
#include "tools/quorv_pack/bin_loader.h"

#include "formats/formats.h"
#include "tools/quorv_pack/source.h"

namespace pack {

Loaded load_bin(std::span<const std::uint8_t> bytes, const std::string& file)
{
    return rows_of(formats::load_bin(bytes), file);
}

}  // namespace pack
