// SPDX-License-Identifier: BSD-2-Clause
// Which file names are archives, in every build.
#include "packs/archive.h"

#include <cstdint>

namespace packs {

bool archive_name(const std::string& name)
{
    static const char* const kArchives[] = {".zip", ".lha", ".lzh",    ".rar",     ".7z",
                                            ".tar", ".tgz", ".tar.gz", ".tar.bz2", ".tar.xz"};
    std::string lower;
    for (char c : name) lower += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    for (const std::string ext : kArchives)
        if (lower.size() > ext.size() && lower.compare(lower.size() - ext.size(), ext.size(), ext) == 0)
            return true;
    return false;
}

namespace {

// Whether the bytes are UTF-8 in its shortest forms, without surrogates.
bool valid_utf8(const std::string& s)
{
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        int more = c < 0x80             ? 0
                   : (c & 0xE0) == 0xC0 ? 1
                   : (c & 0xF0) == 0xE0 ? 2
                   : (c & 0xF8) == 0xF0 ? 3
                                        : -1;
        if (more < 0 || c == 0xC0 || c == 0xC1 || c > 0xF4 || static_cast<std::size_t>(more) >= s.size() - i)
            return false;
        std::uint32_t cp = more == 0 ? c : c & (0x3F >> more);
        for (int k = 1; k <= more; ++k) {
            auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = cp << 6 | (d & 0x3F);
        }
        static const std::uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kLeast[more] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

}  // namespace

std::string member_name_problem(const std::string& name)
{
    if (name.empty()) return "an empty name";
    if (name[0] == '/' || name[0] == '\\' || (name.size() > 1 && name[1] == ':')) return "an absolute path";
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return "control characters in the name";
    if (!valid_utf8(name)) return "a name that is not UTF-8";
    std::size_t parts = 0;
    for (std::size_t at = 0; at <= name.size();) {
        std::size_t end = name.find_first_of("/\\", at);
        if (end == std::string::npos) end = name.size();
        std::string part = name.substr(at, end - at);
        if (part == "..") return "a \"..\" part in the name";
        if (!part.empty() && part != ".") ++parts;
        at = end + 1;
    }
    if (parts > 2) return "below the first folder, which is as deep as a pack is read";
    return "";
}

}  // namespace packs
