// SPDX-License-Identifier: BSD-2-Clause
// An issue's manifest: a fault names a line of it in a printable message; a manifest that
// reads gives every article its source (the roster none) and, once rows are known, keeps the
// reader's limits or names the line that breaks one.
#include <cstdint>

#include "fuzz/issue_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    issue::IssueText t =
        issue::parse_issue_text({reinterpret_cast<const char*>(data), size}, issue::TextForm::kManifest);
    if (!t.ok) {
        check_fault(t, data, size);
        return 0;
    }
    FUZZ_CHECK(t.article_lines.size() == t.issue.articles.size());
    for (issue::Article& a : t.issue.articles) {
        FUZZ_CHECK(a.source.empty() == (a.viewer == issue::Viewer::kRoster));
        if (!a.source.empty()) a.rows = static_cast<std::uint32_t>(a.source.size());  // as loaders might say
    }
    if (!issue::check_issue_text(t)) {
        check_fault(t, data, size);
        return 0;
    }
    check_kept(t.issue);
    return 0;
}
