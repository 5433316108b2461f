// SPDX-License-Identifier: BSD-2-Clause
// Padding and cropping a source to its row count.
#include "tools/quorv_pack/fit.h"

namespace pack {

Fitted fit_rows(Rows rows, std::size_t wanted, bool crop, const std::string& file)
{
    Fitted f;
    std::string have = std::to_string(rows.size()) + (rows.size() == 1 ? " row" : " rows");
    std::string want = std::to_string(wanted);
    if (rows.size() > wanted && !crop) {
        f.problem = {file, Place{},
                     "has " + have + " but its place holds " + want +
                         " (shorten it, or pass --crop to cut it)"};
        return f;
    }
    if (rows.size() < wanted)
        f.warning = printable_name(file) + ": has " + have + "; padded with blank rows to " + want;
    else if (rows.size() > wanted)
        f.warning = printable_name(file) + ": has " + have + "; cropped to " + want;
    rows.resize(wanted, blank_row());
    f.ok = true;
    f.rows = std::move(rows);
    return f;
}

}  // namespace pack
