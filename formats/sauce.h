// SPDX-License-Identifier: BSD-2-Clause
// The SAUCE record that art editors append to a file: 128 bytes at the very end, after an
// optional COMNT block of 64-byte comment lines and the SUB (1Ah) end-of-file mark.  It says
// who made the piece and how it was meant to be shown (width, iCE colours, letter spacing,
// aspect, font).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace formats {

constexpr std::size_t kSauceBytes = 128;
constexpr std::size_t kCommentLineBytes = 64;

// What the record's DataType says the file is.
enum class SauceData : std::uint8_t {
    none = 0,
    character = 1,
    bitmap = 2,
    vector = 3,
    audio = 4,
    binary_text = 5,
    xbin = 6,
    archive = 7,
    executable = 8,
};

// FileType values of character data.
enum class CharacterType : std::uint8_t {
    ascii = 0,
    ansi = 1,
    ansimation = 2,
    rip = 3,
    pcboard = 4,
    avatar = 5,
    html = 6,
    source = 7,
    tundra = 8,
};

struct Sauce {
    // Text fields as stored, CP437, trailing blanks and NULs trimmed.
    std::string title, author, group, date;  // date is CCYYMMDD
    std::uint32_t file_size = 0;
    std::uint8_t data_type = 0, file_type = 0;
    std::uint16_t tinfo[4] = {0, 0, 0, 0};
    std::uint8_t flags = 0;  // TFlags
    std::string font;        // TInfoS, up to 22 bytes, cut at the first NUL
    std::vector<std::string> comments;

    // TFlags: bit 0 iCE colours; bits 1-2 letter spacing (1 = 8, 2 = 9 pixels); bits 3-4
    // aspect (1 = stretched as on a legacy monitor, 2 = square pixels).
    bool ice() const { return flags & 1; }
    int letter_spacing() const;  // 8, 9 or 0 when not stated
    int aspect() const { return (flags >> 3) & 3; }
    // TFlags and TInfoS only mean this for these kinds of file.
    bool has_flags() const;
    // The width and height the record states for the kind of file it describes, 0 when none.
    int columns() const;
    int rows() const;
};

struct SauceRead {
    bool present = false;  // a well-formed record ends the file
    Sauce sauce;
    std::size_t content_length = 0;  // the file's own bytes, before SUB, COMNT and the record
    // What was wrong with the record and how it was read anyway, one short clause each
    // ("comments block claims 9 lines, none found"); empty for an honest record.
    std::vector<std::string> doubts;
};

// Reads the record at the end of the file, if there is one.  A record that lies (a comment
// count past the start of the file, control bytes in its text) is read as far as it holds,
// with a doubt naming what was ignored.
SauceRead read_sauce(std::span<const std::uint8_t> bytes);

// The record (with its COMNT block when there are comments, and the SUB before them) to
// append to a file of `content_length` bytes.  Fields too long are cut; at most 255 comments.
std::vector<std::uint8_t> write_sauce(const Sauce& s, std::uint32_t content_length);

}  // namespace formats
