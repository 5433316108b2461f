// SPDX-License-Identifier: BSD-2-Clause
// Extension to loader.
#include "tools/quorv_pack/source.h"

#include <cctype>

#include "tools/quorv_pack/ans_loader.h"
#include "tools/quorv_pack/bin_loader.h"
#include "tools/quorv_pack/txt_loader.h"

namespace pack {
namespace {

struct Kind {
    const char* extension;
    Format format;
};
// clang-format off
static const Kind kKinds[] = {
    // extension  format
    { ".ans",     Format::ans },
    { ".bin",     Format::bin },
    { ".txt",     Format::txt },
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

Format format_of(const std::string& path)
{
    for (const Kind& k : kKinds)
        if (ends_with_nocase(path, k.extension)) return k.format;
    return Format::unknown;
}

Loaded load_source(std::span<const std::uint8_t> bytes, const std::string& file)
{
    switch (format_of(file)) {
    case Format::ans: return load_ans(bytes, file);
    case Format::bin: return load_bin(bytes, file);
    case Format::txt: return load_txt(bytes, file);
    case Format::unknown: break;
    }
    return loaded_fail(file, Place{}, "unknown kind of source: the name must end in .ans, .bin or .txt");
}

}  // namespace pack
