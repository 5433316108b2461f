// SPDX-License-Identifier: BSD-2-Clause
// The content's length, from the formats library's reading of the record.
#include "tools/quorv_pack/sauce.h"

#include "formats/sauce.h"

namespace pack {

std::size_t sauce_content_length(std::span<const std::uint8_t> bytes)
{
    return formats::read_sauce(bytes).content_length;
}

}  // namespace pack
