// SPDX-License-Identifier: BSD-2-Clause
// .ans through the formats library.
#include "tools/quorv_pack/ans_loader.h"

#include "formats/formats.h"
#include "tools/quorv_pack/source.h"

namespace pack {

Loaded load_ans(std::span<const std::uint8_t> bytes, const std::string& file, AnsStats* stats)
{
    return rows_of(formats::load_ansi(bytes, {}, stats), file);
}

}  // namespace pack
