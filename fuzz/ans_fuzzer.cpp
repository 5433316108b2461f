// SPDX-License-Identifier: BSD-2-Clause
// The ANSI loader: any bytes play onto a page or give one error at a byte of the file; the
// page is never past the canvas cap, and erasing never costs more than one row for each byte
// of the file and each row of the page.
#include <cstdint>

#include "formats/formats.h"
#include "fuzz/check.h"
#include "fuzz/formats_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    formats::PlayStats stats;
    formats::Loaded l = formats::load_ansi({data, size}, {}, &stats);
    check_loaded(l, size);
    if (l.ok) FUZZ_CHECK(stats.rows_erased <= static_cast<long long>(l.canvas.height + size));
    return 0;
}
