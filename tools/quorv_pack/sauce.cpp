// SPDX-License-Identifier: BSD-2-Clause
// Finding the SAUCE record and its COMNT block at the end of a file.
#include "tools/quorv_pack/sauce.h"

#include <cstring>

namespace pack {
namespace {

constexpr std::size_t kRecordBytes = 128;
constexpr std::size_t kCommentCountAt = 104;  // number of 64-byte comment lines
constexpr std::size_t kCommentLineBytes = 64;
constexpr std::size_t kCommentIdBytes = 5;  // "COMNT"
constexpr std::uint8_t kSub = 0x1A;

bool starts_with(std::span<const std::uint8_t> bytes, std::size_t at, const char* id)
{
    std::size_t n = std::strlen(id);
    return at + n <= bytes.size() && std::memcmp(bytes.data() + at, id, n) == 0;
}

}  // namespace

std::size_t sauce_content_length(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < kRecordBytes) return bytes.size();
    std::size_t record = bytes.size() - kRecordBytes;
    if (!starts_with(bytes, record, "SAUCE00")) return bytes.size();

    std::size_t end = record;
    std::size_t lines = bytes[record + kCommentCountAt];
    std::size_t block = kCommentIdBytes + lines * kCommentLineBytes;
    // A count that does not match a COMNT block is a damaged record; the record alone still goes.
    if (lines > 0 && block <= record && starts_with(bytes, record - block, "COMNT")) end = record - block;
    if (end > 0 && bytes[end - 1] == kSub) --end;
    return end;
}

}  // namespace pack
