// SPDX-License-Identifier: BSD-2-Clause
// An issue as lines of text, in two forms that share one reading.  The manifest is what a
// group writes by hand for quorv-pack; the descriptor is what quorv-pack writes into a data
// file for the reader.  One statement a line, its keyword first, its fields apart by blanks,
// the last field the rest of the line (so a title or a label needs no quotes); blank lines
// and lines starting with # are skipped:
//
//   issue NAME                       the issue's name
//   date DATE                        optional
//   screen ROLE PATH                 manifest only: title, backdrop (up to 3), roster or header
//   menu COLUMN BOXLEFT BOXWIDTH TITLE
//   article VIEWER SOURCE LABEL      manifest: text, art, tall or roster (SOURCE "-")
//   article VIEWER ROWS LABEL        descriptor: the article's rows in the data file
//
// Articles belong to the menu above them, in the order they are written, which is also the
// order of their rows in the data file.  Columns count from 1, as the screen's do.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "issue/issue.h"

namespace issue {

enum class TextForm { kManifest, kDescriptor };

enum class ScreenRole { kTitle, kBackdrop, kRoster, kHeader };
struct ScreenLine {
    ScreenRole role;
    std::string path;
    long line;
};

struct IssueText {
    bool ok = false;
    Issue issue;
    std::vector<long> menu_lines;     // by menu: the line it was written on
    std::vector<long> article_lines;  // by article
    std::vector<ScreenLine> screens;  // manifest only
    long line = 0;                    // when !ok: where, and what
    std::string error;
};

// Reads the text and checks the issue's limits (check_issue), naming the line of the first
// statement that breaks one.  A manifest's article rows are left 0 for the caller to fill in
// from its sources, and its limits are checked then (check_issue_text).
IssueText parse_issue_text(std::string_view text, TextForm form);

// Checks an issue read from a manifest once its rows are known: the first fault, with its line.
bool check_issue_text(IssueText& t);

// The descriptor of an issue, as parse_issue_text reads it back.
std::string descriptor_text(const Issue& issue);

}  // namespace issue
