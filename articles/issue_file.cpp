// SPDX-License-Identifier: BSD-2-Clause
// The issue a data file carries: read from its head through the file service before the
// title, checked whole, and shown from then on.  A data file of rows only is the magazine's
// and is left to the article loader, which says so when it is missing or short, as ever.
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
    exit_program(1);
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
    std::string text(length, '\0');
    std::vector<std::uint8_t> screens(issue::kScreensBytes);
    if (!read_bytes(file, reinterpret_cast<std::uint8_t*>(text.data()), length) ||
        !read_bytes(file, screens.data(), issue::kScreensBytes))
        report_damaged_data_file();
    file_close(file);
    issue::IssueText read = issue::parse_issue_text(text, issue::TextForm::kDescriptor);
    if (!read.ok) report_damaged_data_file();
    show_issue(read.issue, issue::rows_offset(length), std::move(screens));
}
