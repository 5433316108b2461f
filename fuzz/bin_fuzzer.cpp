// SPDX-License-Identifier: BSD-2-Clause
// The BIN loader: the cells come out as the file's own bytes went in, at the width its SAUCE
// record states (else 160 columns); anything else is one error at the first byte of the part
// row.
#include <cstdint>
#include <cstring>

#include "formats/formats.h"
#include "fuzz/check.h"
#include "fuzz/formats_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    formats::Loaded l = formats::load_bin({data, size});
    check_loaded(l, size);
    if (l.ok) {
        std::size_t content = formats::read_sauce({data, size}).content_length;
        FUZZ_CHECK(l.canvas.cells.size() == content);
        FUZZ_CHECK(content == 0 || std::memcmp(l.canvas.cells.data(), data, content) == 0);
    }
    return 0;
}
