// SPDX-License-Identifier: BSD-2-Clause
// The issue a data file carries: read from its head through the file service before the
// title, checked whole, and shown from then on.  A data file of rows only is the magazine's
// and is left to the article loader, which says so when it is missing or short, as ever.
#include <algorithm>

#include "articles/articles.h"
#include "common/contents.h"
#include "issue/issue_text.h"
#include "platform/pc/services.h"

namespace {

// The next n bytes of the file; false when it ends first.
bool read_bytes(DosFile* file, std::uint8_t* out, std::uint32_t n)
{
    for (std::uint32_t i = 0; i < n; ++i) {
        int c = file_getc(file);
        if (c < 0) return false;
        out[i] = static_cast<std::uint8_t>(c);
    }
    return true;
}

}  // namespace

void report_damaged_data_file()
{
    con_print("\n\rFuckin' QUORV data file is damaged, ya dope.\n\r");
    exit_program(kExitFatal);
}

void read_issue_of_data_file()
{
    show_magazine();
    DosFile* file = file_open_read(kDataFileName, "rb");
    if (!file) return;
    std::uint8_t mark[sizeof issue::kIssueMark];
    bool carries = read_bytes(file, mark, sizeof mark);
    for (std::size_t i = 0; carries && i < sizeof mark; ++i) carries = mark[i] == issue::kIssueMark[i];
    if (!carries) {
        file_close(file);
        return;
    }
    std::uint8_t length_bytes[4];
    if (!read_bytes(file, length_bytes, 4)) report_damaged_data_file();
    std::uint32_t length = length_bytes[0] | length_bytes[1] << 8 | length_bytes[2] << 16 |
                           static_cast<std::uint32_t>(length_bytes[3]) << 24;
    if (length > issue::kMostDescriptor) report_damaged_data_file();
    std::vector<std::uint8_t> head(issue::rows_offset(length));
    std::copy(mark, mark + sizeof mark, head.begin());
    std::copy(length_bytes, length_bytes + 4, head.begin() + sizeof mark);
    if (!read_bytes(file, head.data() + sizeof mark + 4,
                    static_cast<std::uint32_t>(head.size() - sizeof mark - 4)))
        report_damaged_data_file();
    file_close(file);
    if (!show_issue_head(head.data(), head.size())) report_damaged_data_file();
}

bool show_issue_head(const std::uint8_t* head, std::size_t size)
{
    if (size < sizeof issue::kIssueMark + 4 ||
        !std::equal(head, head + sizeof issue::kIssueMark, issue::kIssueMark))
        return false;
    const std::uint8_t* n = head + sizeof issue::kIssueMark;
    std::uint32_t length = n[0] | n[1] << 8 | n[2] << 16 | static_cast<std::uint32_t>(n[3]) << 24;
    if (length > issue::kMostDescriptor || size != issue::rows_offset(length)) return false;
    const char* text = reinterpret_cast<const char*>(n + 4);
    issue::IssueText read =
        issue::parse_issue_text(std::string_view(text, length), issue::TextForm::kDescriptor);
    if (!read.ok) return false;
    const std::uint8_t* screens = n + 4 + length;
    show_issue(read.issue, issue::rows_offset(length),
               std::vector<std::uint8_t>(screens, screens + issue::kScreensBytes));
    return true;
}
