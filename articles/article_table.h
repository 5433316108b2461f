// SPDX-License-Identifier: BSD-2-Clause
// The magazine's layout, worked out from its issue (issue/magazine.cpp): where each of its 29
// articles lies in quorv.dat, entry n - 1 for article n, each starting where the one before
// it ends.  For the tools and tests that make or check the magazine's data file; the reader
// reads the issue it shows (common/contents.h).
#pragma once

#include <cstdint>

#include "issue/issue.h"
#include "platform/pc/text_mode.h"  // kRowBytes: a row of the data file is a row of the screen

inline const issue::Layout& article_table() { return issue::magazine_layout(); }
inline int article_count() { return static_cast<int>(article_table().row_count.size()); }
inline std::uint32_t data_file_rows() { return article_table().rows; }
