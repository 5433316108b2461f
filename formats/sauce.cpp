// SPDX-License-Identifier: BSD-2-Clause
// Reading and writing the SAUCE record and its COMNT block.
#include "formats/sauce.h"

#include <algorithm>
#include <cstring>

namespace formats {
namespace {

// Field offsets in the 128-byte record.
constexpr std::size_t kTitleAt = 7, kTitleBytes = 35;
constexpr std::size_t kAuthorAt = 42, kAuthorBytes = 20;
constexpr std::size_t kGroupAt = 62, kGroupBytes = 20;
constexpr std::size_t kDateAt = 82, kDateBytes = 8;
constexpr std::size_t kFileSizeAt = 90;
constexpr std::size_t kDataTypeAt = 94, kFileTypeAt = 95;
constexpr std::size_t kTInfoAt = 96;
constexpr std::size_t kCommentsAt = 104, kFlagsAt = 105;
constexpr std::size_t kFontAt = 106, kFontBytes = 22;
constexpr std::size_t kCommentIdBytes = 5;  // "COMNT"
constexpr std::uint8_t kSub = 0x1A;

bool starts_with(std::span<const std::uint8_t> b, std::size_t at, const char* id)
{
    std::size_t n = std::strlen(id);
    return at + n <= b.size() && std::memcmp(b.data() + at, id, n) == 0;
}

// A text field: padded with blanks (or NULs, which some editors write) to its size.
std::string field(std::span<const std::uint8_t> rec, std::size_t at, std::size_t n, bool& control)
{
    std::string s(reinterpret_cast<const char*>(rec.data() + at), n);
    std::size_t nul = s.find('\0');
    if (nul != std::string::npos) s.resize(nul);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    for (char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) control = true;
    return s;
}

std::uint16_t u16(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

void put(std::vector<std::uint8_t>& out, std::size_t at, const std::string& s, std::size_t n)
{
    std::copy_n(s.begin(), std::min(n, s.size()), out.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

// Bits 1-2 of TFlags pick the spacing: flags 05h gives (5 >> 1) & 3 = 2, so 9 pixels; the value 3
// counts as not stated.
int Sauce::letter_spacing() const
{
    if (!has_flags()) return 0;
    switch ((flags >> 1) & 3) {
    case 1: return 8;
    case 2: return 9;
    default: return 0;
    }
}

// Binary text always carries the flags; character data only for file types up to ansimation, that
// is ASCII, ANSI and ANSImation.
bool Sauce::has_flags() const
{
    auto d = static_cast<SauceData>(data_type);
    if (d == SauceData::binary_text) return true;
    return d == SauceData::character && file_type <= static_cast<std::uint8_t>(CharacterType::ansimation);
}

int Sauce::columns() const
{
    switch (static_cast<SauceData>(data_type)) {
    case SauceData::character:
        switch (static_cast<CharacterType>(file_type)) {
        case CharacterType::ascii:
        case CharacterType::ansi:
        case CharacterType::ansimation:
        case CharacterType::pcboard:
        case CharacterType::avatar:
        case CharacterType::tundra: return tinfo[0];
        default: return 0;
        }
    // A FileType of 80 gives 160 columns.
    case SauceData::binary_text: return file_type * 2;  // FileType holds half the width
    case SauceData::xbin: return tinfo[0];
    default: return 0;
    }
}

int Sauce::rows() const
{
    auto d = static_cast<SauceData>(data_type);
    if (d == SauceData::xbin) return tinfo[1];
    // Character data has a height only for the file types whose width columns() reads from TInfo1.
    if (d == SauceData::character && columns() > 0) return tinfo[1];
    return 0;
}

// Starts with the whole file as content, so a file too short for a record or without the SAUCE00
// id comes back unchanged with present false.
SauceRead read_sauce(std::span<const std::uint8_t> b)
{
    SauceRead r;
    r.content_length = b.size();
    if (b.size() < kSauceBytes) return r;
    std::size_t at = b.size() - kSauceBytes;
    if (!starts_with(b, at, "SAUCE00")) return r;
    std::span<const std::uint8_t> rec = b.subspan(at, kSauceBytes);
    r.present = true;
    Sauce& s = r.sauce;
    bool control = false;
    s.title = field(rec, kTitleAt, kTitleBytes, control);
    s.author = field(rec, kAuthorAt, kAuthorBytes, control);
    s.group = field(rec, kGroupAt, kGroupBytes, control);
    s.date = field(rec, kDateAt, kDateBytes, control);
    // FileSize is 32 bits little-endian, built from its two 16-bit halves.
    s.file_size = static_cast<std::uint32_t>(u16(rec, kFileSizeAt) | (u16(rec, kFileSizeAt + 2) << 16));
    s.data_type = rec[kDataTypeAt];
    s.file_type = rec[kFileTypeAt];
    for (std::size_t i = 0; i < 4; ++i) s.tinfo[i] = u16(rec, kTInfoAt + 2 * i);
    s.flags = rec[kFlagsAt];
    s.font = field(rec, kFontAt, kFontBytes, control);
    if (control) r.doubts.push_back("control bytes in its text fields");

    std::size_t end = at;
    std::size_t lines = rec[kCommentsAt];
    // The COMNT block sits just before the record: two lines take 5 + 2 * 64 = 133 bytes, starting
    // 133 bytes before `at`.
    std::size_t block = kCommentIdBytes + lines * kCommentLineBytes;
    if (lines > 0) {
        // A count that does not match a COMNT block is a damaged record: the record alone goes.
        if (block <= at && starts_with(b, at - block, "COMNT")) {
            end = at - block;
            for (std::size_t i = 0; i < lines; ++i) {
                bool ignored = false;
                s.comments.push_back(
                    field(b, end + kCommentIdBytes + i * kCommentLineBytes, kCommentLineBytes, ignored));
                control = control || ignored;
            }
        } else {
            r.doubts.push_back("a comment block of " + std::to_string(lines) + " lines that is not there");
        }
    }
    // Only one SUB is dropped, the one right before the COMNT block or, without one, the record.
    if (end > 0 && b[end - 1] == kSub) --end;
    r.content_length = end;
    return r;
}

// Lays out the SUB, then the COMNT block when there are comments, then the record, in the order
// read_sauce expects them.
std::vector<std::uint8_t> write_sauce(const Sauce& s, std::uint32_t content_length)
{
    std::vector<std::uint8_t> out;
    out.push_back(kSub);
    // The record's comment count is one byte, so any comments past the 255th are dropped.
    std::size_t lines = std::min<std::size_t>(s.comments.size(), 255);
    if (lines > 0) {
        // The block starts as blanks, so a comment shorter than 64 bytes is padded with spaces,
        // and a longer one is cut by put.
        std::vector<std::uint8_t> block(kCommentIdBytes + lines * kCommentLineBytes, ' ');
        put(block, 0, "COMNT", kCommentIdBytes);
        for (std::size_t i = 0; i < lines; ++i)
            put(block, kCommentIdBytes + i * kCommentLineBytes, s.comments[i], kCommentLineBytes);
        out.insert(out.end(), block.begin(), block.end());
    }
    // Blank-filling the record pads every text field with spaces, as field() trims them on
    // reading.
    std::vector<std::uint8_t> rec(kSauceBytes, ' ');
    put(rec, 0, "SAUCE00", 7);
    put(rec, kTitleAt, s.title, kTitleBytes);
    put(rec, kAuthorAt, s.author, kAuthorBytes);
    put(rec, kGroupAt, s.group, kGroupBytes);
    put(rec, kDateAt, s.date, kDateBytes);
    for (std::size_t i = 0; i < 4; ++i)
        rec[kFileSizeAt + i] = static_cast<std::uint8_t>(content_length >> (8 * i));
    rec[kDataTypeAt] = s.data_type;
    rec[kFileTypeAt] = s.file_type;
    for (std::size_t i = 0; i < 4; ++i) {
        rec[kTInfoAt + 2 * i] = static_cast<std::uint8_t>(s.tinfo[i]);
        rec[kTInfoAt + 2 * i + 1] = static_cast<std::uint8_t>(s.tinfo[i] >> 8);
    }
    rec[kCommentsAt] = static_cast<std::uint8_t>(lines);
    rec[kFlagsAt] = s.flags;
    std::fill(rec.begin() + kFontAt, rec.end(), 0);  // TInfoS is a NUL-padded string
    // Copying at most 21 bytes leaves the last byte of TInfoS a NUL.
    put(rec, kFontAt, s.font, kFontBytes - 1);
    out.insert(out.end(), rec.begin(), rec.end());
    return out;
}

}  // namespace formats
