// SPDX-License-Identifier: BSD-2-Clause
// The .bin loader: whole rows come out as they went in, anything else is one error at the
// first byte of the part row.
#include <cstdint>
#include <cstring>

#include "fuzz/check.h"
#include "tools/quorv_pack/bin_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pack::Loaded l = pack::load_bin({data, size}, "fuzz.bin");
    if (l.ok) {
        FUZZ_CHECK(l.rows.size() * kRowBytes <= size);
        for (std::size_t r = 0; r < l.rows.size(); ++r)
            FUZZ_CHECK(std::memcmp(l.rows[r].data(), data + r * kRowBytes, kRowBytes) == 0);
    } else {
        FUZZ_CHECK(l.problem.place.offset >= 0 && l.problem.place.offset <= static_cast<long long>(size));
        check_printable(pack::describe(l.problem));
    }
    return 0;
}
