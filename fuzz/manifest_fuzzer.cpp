// SPDX-License-Identifier: BSD-2-Clause
// The manifest: every path it gives is non-empty, free of control bytes, shown safely in
// messages, taken from the manifest's directory unless absolute, and tied to a line of the
// file, in order.
#include <cstdint>

#include "fuzz/check.h"
#include "tools/quorv_pack/manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pack::Manifest m = pack::parse_manifest({data, size}, "issue/sources.list");
    if (!m.ok) {
        FUZZ_CHECK(m.problem.place.line >= 1);
        check_printable(pack::describe(m.problem));
        return 0;
    }
    FUZZ_CHECK(m.sources.size() == m.lines.size());
    long last = 0;
    for (std::size_t i = 0; i < m.sources.size(); ++i) {
        const std::string& s = m.sources[i];
        FUZZ_CHECK(s.rfind("issue/", 0) == 0 || s.rfind("/", 0) == 0);
        FUZZ_CHECK(s != "issue/");
        for (char c : s) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
        check_printable(pack::printable_name(s));  // as messages show it
        FUZZ_CHECK(m.lines[i] > last);
        last = m.lines[i];
    }
    return 0;
}
