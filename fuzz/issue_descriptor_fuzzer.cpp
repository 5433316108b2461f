// SPDX-License-Identifier: BSD-2-Clause
// A data file's descriptor, as the reader reads it before the title: it reads as an issue
// that keeps every limit, or it is refused (the reader's "damaged") with its line named.
#include <cstdint>

#include "fuzz/issue_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    issue::IssueText t =
        issue::parse_issue_text({reinterpret_cast<const char*>(data), size}, issue::TextForm::kDescriptor);
    if (!t.ok) {
        check_fault(t, data, size);
        return 0;
    }
    check_kept(t.issue);
    return 0;
}
