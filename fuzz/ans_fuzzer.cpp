// SPDX-License-Identifier: BSD-2-Clause
// The .ans loader: any bytes play onto a page or give one error at a byte of the file; the
// page is never deeper than a source may be, and erasing never costs more than one row for
// each byte of the file and each row of the page.
#include <cstdint>

#include "fuzz/check.h"
#include "tools/quorv_pack/ans_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pack::AnsStats stats;
    pack::Loaded l = pack::load_ans({data, size}, "fuzz.ans", &stats);
    if (l.ok) {
        FUZZ_CHECK(l.rows.size() <= static_cast<std::size_t>(pack::kMostRows));
        FUZZ_CHECK(stats.rows_erased <= static_cast<long long>(l.rows.size() + size));
    } else {
        FUZZ_CHECK(l.problem.place.offset >= 0 && l.problem.place.offset < static_cast<long long>(size));
        check_printable(pack::describe(l.problem));
    }
    return 0;
}
