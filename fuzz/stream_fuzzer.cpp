// SPDX-License-Identifier: BSD-2-Clause
// The stream formats past ANSI, Avatar and PCBoard: the first byte picks the loader and the
// options' width (0 for the file's own), the rest is the file.
#include <cstdint>

#include "formats/formats.h"
#include "fuzz/formats_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    formats::LoadOptions o;
    o.columns = (data[0] >> 1) % 4 * 40;  // 0, 40, 80, 120
    std::span<const std::uint8_t> file(data + 1, size - 1);
    formats::Loaded l = data[0] & 1 ? formats::load_pcboard(file, o) : formats::load_avatar(file, o);
    check_loaded(l, file.size());
    return 0;
}
