// SPDX-License-Identifier: BSD-2-Clause
// The reader's state that lives from one call to the next, all in one record: the issue it
// shows and its articles' looks, the work buffer, and the menu's backdrop.  Nothing else of the reader outlives a
// call.  A run starts with the record as constructed; a test makes it afresh with
// reset_reader_state() before each start of the machine.
#pragma once

#include <cstdint>
#include <vector>

#include "common/contents.h"
#include "common/work_buffer.h"
#include "issue/issue.h"

// The issue shown (contents.h), kept with its index and screens.
struct ShownIssue {
    issue::Issue issue;
    issue::Index index;
    std::uint32_t rows_at = 0;          // where its rows start in the data file, in bytes
    std::vector<std::uint8_t> screens;  // empty: the built-in ones
};

struct ReaderState {
    ShownIssue shown;                // the built-in issue until the data file is read
    WorkBuffer work_buffer = {};     // all zero until start-up reserves it
    int background = 0;              // the menu's backdrop: 0, 1 or 2, F1 steps through them
    std::vector<ArticleLook> looks;  // a pack's articles', by number - 1 (set_article_looks)
};

// The one record.
ReaderState& reader_state();

// Makes the record afresh, as a run starts with it.
void reset_reader_state();
