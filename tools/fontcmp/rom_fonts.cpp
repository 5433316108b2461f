// SPDX-License-Identifier: BSD-2-Clause
// Font tables in ROM images, found by the shape of CP437 rather than by offsets, which
// differ from one BIOS build to the next.
#include "tools/fontcmp/rom_fonts.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace fontcmp {
namespace {

bool all(const std::uint8_t* p, int n, std::uint8_t v)
{
    for (int i = 0; i < n; ++i)
        if (p[i] != v) return false;
    return true;
}

bool looks_like_table(const std::uint8_t* t, int h)
{
    if (!all(t, h, 0x00) || !all(t + 0x20 * h, h, 0x00) || !all(t + 0xDB * h, h, 0xFF)) return false;
    const std::uint8_t* lower = t + 0xDC * h;
    const std::uint8_t* upper = t + 0xDF * h;
    if (all(lower, h, 0x00) || all(lower, h, 0xFF)) return false;
    for (int i = 0; i < h; ++i)
        if ((lower[i] ^ upper[i]) != 0xFF || (lower[i] != 0x00 && lower[i] != 0xFF)) return false;
    return upper[0] == 0xFF;
}

}  // namespace

long find_font_table(const std::vector<std::uint8_t>& rom, int height)
{
    const std::size_t size = 256u * static_cast<std::size_t>(height);
    long found = -1;
    for (std::size_t at = 0; at + size <= rom.size(); ++at) {
        if (!looks_like_table(rom.data() + at, height)) continue;
        if (found >= 0) return -1;
        found = static_cast<long>(at);
    }
    return found;
}

std::vector<int> differing_glyphs(const std::uint8_t* a, const std::uint8_t* b, int height)
{
    std::vector<int> codes;
    for (int c = 0; c < 256; ++c)
        if (std::memcmp(a + c * height, b + c * height, static_cast<std::size_t>(height)) != 0)
            codes.push_back(c);
    return codes;
}

bool read_whole_file(const std::string& path, std::vector<std::uint8_t>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace fontcmp
