// SPDX-License-Identifier: BSD-2-Clause
// A data file that carries its issue.  The magazine's own data file is rows only, laid out
// as its built-in issue says.  Any other issue's starts with a head: a mark no file of rows
// starts with, the length of the descriptor (issue_text.h) that follows it, the descriptor,
// the six screens, and then the rows of the articles in order.
//
//   offset 0   "QUORV ISSUE" 1Ah                          12 bytes
//   12         the descriptor's length, little-endian     4 bytes, at most kMostDescriptor
//   16         the descriptor                             that many bytes
//   then       title, backdrops 1-3, roster (80x25 each), the viewer's header (80x12)
//   then       the articles' rows, 160 bytes a row
#pragma once

#include <cstdint>

#include "platform/pc/text_mode.h"

namespace issue {

constexpr std::uint8_t kIssueMark[12] = {'Q', 'U', 'O', 'R', 'V', ' ', 'I', 'S', 'S', 'U', 'E', 0x1A};
constexpr std::uint32_t kMostDescriptor = 32768;

// The screens in the order the head holds them, and their sizes.
enum Screen { kTitleScreen, kBackdrop1, kBackdrop2, kBackdrop3, kRosterScreen, kHeaderScreen, kScreenCount };
constexpr std::uint32_t kFullScreenBytes = kTextRows * kRowBytes;
constexpr std::uint32_t kHeaderRows = 12;
constexpr std::uint32_t screen_bytes(int s)
{
    return s == kHeaderScreen ? kHeaderRows * kRowBytes : kFullScreenBytes;
}
constexpr std::uint32_t kScreensBytes = 5 * kFullScreenBytes + kHeaderRows * kRowBytes;

// Where the rows start in a data file whose descriptor is `length` bytes.
constexpr std::uint32_t rows_offset(std::uint32_t length)
{
    return static_cast<std::uint32_t>(sizeof kIssueMark) + 4 + length + kScreensBytes;
}

}  // namespace issue
