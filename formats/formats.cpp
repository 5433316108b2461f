// SPDX-License-Identifier: BSD-2-Clause
// Choosing a loader by name, and the SAUCE work every loader shares.
#include "formats/formats.h"

#include <cctype>

#include "formats/support.h"

namespace formats {
namespace {

struct Kind {
    const char* extension;
    Format format;
};
// clang-format off
static const Kind kKinds[] = {
    // extension  format
    { ".bin",     Format::bin     },
    { ".xb",      Format::xbin    },
    { ".adf",     Format::adf     },
    { ".idf",     Format::idf     },
    { ".tnd",     Format::tundra  },
    { ".pcb",     Format::pcboard },
    { ".avt",     Format::avatar  },
};
// clang-format on

bool ends_with_nocase(const std::string& s, const char* tail)
{
    std::string t = tail;
    if (s.size() < t.size()) return false;
    for (std::size_t i = 0; i < t.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - t.size() + i])) != t[i]) return false;
    return true;
}

}  // namespace

Start start(std::span<const std::uint8_t> bytes, const LoadOptions& o, int fallback)
{
    Start s;
    s.sauce = read_sauce(bytes);
    s.content = bytes.first(s.sauce.content_length);
    s.doubts = s.sauce.doubts;
    s.width = fallback;
    int stated = s.sauce.present ? s.sauce.sauce.columns() : 0;
    if (o.columns > 0) {
        s.width = o.columns;
    } else if (stated > kMaxColumns) {
        s.doubts.push_back("SAUCE width " + std::to_string(stated) + " is past the cap of " +
                           std::to_string(kMaxColumns) + " columns; read at " + std::to_string(fallback));
    } else if (stated > 0) {
        s.width = stated;
    }
    return s;
}

Loaded finish(Canvas c, Start& s)
{
    if (s.sauce.present) {
        const Sauce& rec = s.sauce.sauce;
        if (rec.has_flags()) {
            c.ice = c.ice || rec.ice();
            if (c.letter_spacing == 0) c.letter_spacing = rec.letter_spacing();
        }
        int rows = rec.rows();
        if (rows > c.height && c.height > 0)
            s.doubts.push_back("SAUCE says " + std::to_string(rows) + " rows, the file has " +
                               std::to_string(c.height));
        c.sauce = rec;
    }
    c.doubts = std::move(s.doubts);
    Loaded l;
    l.ok = true;
    l.canvas = std::move(c);
    return l;
}

Format format_of(const std::string& name)
{
    for (const Kind& k : kKinds)
        if (ends_with_nocase(name, k.extension)) return k.format;
    return Format::ansi;
}

Loaded load(std::span<const std::uint8_t> bytes, const std::string& name, const LoadOptions& o)
{
    switch (format_of(name)) {
    case Format::ansi: return load_ansi(bytes, o);
    case Format::bin: return load_bin(bytes, o);
    case Format::xbin: return load_xbin(bytes, o);
    case Format::adf: return load_adf(bytes, o);
    case Format::idf: return load_idf(bytes, o);
    case Format::tundra: return load_tundra(bytes, o);
    case Format::pcboard: return load_pcboard(bytes, o);
    case Format::avatar: return load_avatar(bytes, o);
    }
    return load_ansi(bytes, o);
}

}  // namespace formats
