// SPDX-License-Identifier: BSD-2-Clause
// Extension to loader, and pieces to rows.
#include "tools/quorv_pack/source.h"

#include <algorithm>
#include <cctype>

#include "formats/formats.h"
#include "tools/quorv_pack/txt_loader.h"

namespace pack {

Format format_of(const std::string& path)
{
    std::string tail = path.size() >= 4 ? path.substr(path.size() - 4) : path;
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".txt" ? Format::txt : Format::art;
}

Loaded rows_of(const formats::Loaded& l, const std::string& file)
{
    if (!l.ok) {
        Place where;
        where.offset = l.problem.offset;
        return loaded_fail(file, where, l.problem.message);
    }
    const formats::Canvas& c = l.canvas;
    if (c.width > kColumns)
        return loaded_fail(file, Place{},
                           "is " + std::to_string(c.width) + " columns wide; an article is " +
                               std::to_string(kColumns));
    Rows rows(static_cast<std::size_t>(c.height), blank_row());
    for (int r = 0; r < c.height; ++r)
        std::copy_n(c.cell(r, 0), static_cast<std::size_t>(c.width) * kCellBytes, rows[r].begin());
    return loaded_ok(std::move(rows));
}

Loaded load_source(std::span<const std::uint8_t> bytes, const std::string& file)
{
    if (format_of(file) == Format::txt) return load_txt(bytes, file);
    return rows_of(formats::load(bytes, file), file);
}

}  // namespace pack
