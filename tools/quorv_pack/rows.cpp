// SPDX-License-Identifier: BSD-2-Clause
// Blank rows and the one-line form of a problem, shared by every loader and the command line.
#include "tools/quorv_pack/rows.h"

#include <cstdio>

#include "platform/pc/shown_text.h"

namespace pack {

Row blank_row()
{
    Row r;
    for (int i = 0; i < kColumns; ++i) {
        r[i * 2] = kBlankChar;
        r[i * 2 + 1] = kBlankAttr;
    }
    return r;
}

std::string printable_name(const std::string& name) { return platform::shown_text(name); }

std::string describe(const Problem& p)
{
    std::string out = printable_name(p.file);
    if (p.place.line > 0) {
        // Appended piece by piece: GCC 12 misreports ":" + std::string as an overlapping copy.
        out += ':';
        out += std::to_string(p.place.line);
        if (p.place.column > 0) {
            out += ':';
            out += std::to_string(p.place.column);
        }
        out += ':';
    } else if (p.place.offset >= 0) {
        char buf[64];
        std::snprintf(buf, sizeof buf, ": byte %lld (0x%llX):", p.place.offset,
                      static_cast<unsigned long long>(p.place.offset));
        out += buf;
    } else if (p.place.row > 0) {
        out += ": row ";
        out += std::to_string(p.place.row);
        out += ':';
    } else {
        out += ":";
    }
    return out + " " + p.message;
}

std::string too_many_rows(const std::string& what)
{
    return what + " runs past row " + std::to_string(kMostRows);
}

Loaded loaded_ok(Rows rows)
{
    Loaded l;
    l.ok = true;
    l.rows = std::move(rows);
    return l;
}

Loaded loaded_fail(const std::string& file, Place place, std::string message)
{
    Loaded l;
    l.problem = {file, place, std::move(message)};
    return l;
}

}  // namespace pack
