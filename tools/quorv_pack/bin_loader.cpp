// SPDX-License-Identifier: BSD-2-Clause
// Cutting raw .bin bytes into rows.
#include "tools/quorv_pack/bin_loader.h"

#include <algorithm>

#include "tools/quorv_pack/sauce.h"

namespace pack {

Loaded load_bin(std::span<const std::uint8_t> all, const std::string& file)
{
    std::size_t n = sauce_content_length(all);
    if (n % kRowBytes != 0) {
        Place where;
        // The first byte that does not belong to a whole row.
        where.offset = static_cast<long long>(n - n % kRowBytes);
        return loaded_fail(file, where,
                           "size " + std::to_string(n) + " is not a whole number of " +
                               std::to_string(kRowBytes) + "-byte rows");
    }
    if (n / kRowBytes > static_cast<std::size_t>(kMostRows)) {
        Place where;
        where.offset = static_cast<long long>(kMostRows) * kRowBytes;  // the first row too many
        return loaded_fail(file, where, too_many_rows("raw rows"));
    }
    Rows rows(n / kRowBytes);
    for (std::size_t r = 0; r < rows.size(); ++r)
        std::copy_n(all.begin() + static_cast<std::ptrdiff_t>(r * kRowBytes), kRowBytes, rows[r].begin());
    return loaded_ok(std::move(rows));
}

}  // namespace pack
