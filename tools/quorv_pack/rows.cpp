// Blank rows and the one-line form of a problem, shared by every loader and the command line.
#include "tools/quorv_pack/rows.h"

#include <cstdio>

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

std::string printable_name(const std::string& name)
{
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        auto c = static_cast<unsigned char>(name[i]);
        // A C1 control written in UTF-8 (C2 80 to C2 9F) steers a terminal as C0 does.
        bool c1 = c == 0xC2 && i + 1 < name.size() &&
                  (static_cast<unsigned char>(name[i + 1]) & 0xE0) == 0x80;
        if (c < 0x20 || c == 0x7F || c1) {
            char buf[16];
            if (c1) std::snprintf(buf, sizeof buf, "\\xC2\\x%02X", static_cast<unsigned char>(name[++i]));
            else std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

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
