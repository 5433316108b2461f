// SPDX-License-Identifier: BSD-2-Clause
// The .txt loader: any bytes, UTF-8 or not, make at most one row a line and never more than
// a source may have, or give one error at a line of the file that reads safely on a terminal.
#include <algorithm>
#include <cstdint>

#include "fuzz/check.h"
#include "tools/quorv_pack/txt_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pack::Loaded l = pack::load_txt({data, size}, "fuzz.txt");
    auto lines = static_cast<std::size_t>(std::count(data, data + size, '\n')) + 1;
    if (l.ok) {
        FUZZ_CHECK(l.rows.size() <= static_cast<std::size_t>(pack::kMostRows));
        FUZZ_CHECK(l.rows.size() <= lines);
    } else {
        FUZZ_CHECK(l.problem.place.line >= 1 && static_cast<std::size_t>(l.problem.place.line) <= lines);
        check_printable(pack::describe(l.problem));
    }
    return 0;
}
