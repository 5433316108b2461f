// SPDX-License-Identifier: BSD-2-Clause
// The cell formats with headers, fonts and palettes: XBin, ArtWorx, iCE Draw, TundraDraw.  The
// first byte picks the loader, the rest is the file.
#include <cstdint>

#include "formats/formats.h"
#include "fuzz/formats_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    using Loader = formats::Loaded (*)(std::span<const std::uint8_t>, const formats::LoadOptions&);
    static const Loader kLoaders[] = {formats::load_xbin, formats::load_adf, formats::load_idf,
                                      formats::load_tundra};
    std::span<const std::uint8_t> file(data + 1, size - 1);
    formats::Loaded l = kLoaders[data[0] % 4](file, {});
    check_loaded(l, file.size());
    return 0;
}
