// SPDX-License-Identifier: BSD-2-Clause
// Reading the list of sources out of a manifest.
#include "tools/quorv_pack/manifest.h"

#include <cstdio>

namespace pack {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string directory_of(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    return path.substr(0, slash + 1);
}

}  // namespace

Manifest parse_manifest(std::span<const std::uint8_t> bytes, const std::string& manifest_path)
{
    Manifest m;
    std::string base = directory_of(manifest_path);
    std::string text(bytes.begin(), bytes.end());
    long line = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        ++line;
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::size_t start = at, a = at, b = end;
        at = end + 1;
        while (a < b && is_blank(text[a])) ++a;
        while (b > a && is_blank(text[b - 1])) --b;
        if (a == b || text[a] == '#') continue;
        std::string path = text.substr(a, b - a);
        // A control byte (NUL above all, which would cut the name short) is never part of a
        // real source name here; refusing it keeps the path that is opened the path shown.
        for (std::size_t k = 0; k < path.size(); ++k) {
            unsigned char c = static_cast<unsigned char>(path[k]);
            if (c < 0x20 || c == 0x7F) {
                char buf[64];
                std::snprintf(buf, sizeof buf, "control byte 0x%02X in a source path", c);
                Place p;
                p.line = line;
                p.column = static_cast<long>(a - start + k) + 1;
                m.problem = {manifest_path, p, buf};
                return m;
            }
        }
        m.sources.push_back(path[0] == '/' ? path : base + path);
        m.lines.push_back(line);
    }
    m.ok = true;
    return m;
}

}  // namespace pack
