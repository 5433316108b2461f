// SPDX-License-Identifier: BSD-2-Clause
// The one reader of recordings.  It checks every field it reads, so a test, a benchmark or
// a tool that gets frames from it may rely on them (rows 25 or 50, colours of 6 bits, a
// screen file of exactly the visible rows), and says where a recording goes wrong.
#include "platform/pc/recording.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/pc/host_file.h"
#include "platform/pc/recorder.h"
#include "platform/pc/text_mode.h"
#include "platform/pc/vga_timing.h"

namespace platform {
namespace {

// A line of frames.tsv is about 150 bytes, so this is some 400,000 frames: over an hour and a
// half at 70 Hz, each with its own screen file, far beyond any run that is recorded.  A
// larger file is not a recording, and is not read into memory to find that out.
constexpr std::size_t kMaxIndexBytes = 64u << 20;

// The whole of a regular file of at most max bytes.  A FIFO or a device is refused: it could
// block the reader or never end; so is a symbolic link.
HostFile read_file(const std::string& path, std::size_t max, std::string& bytes, std::string& error)
{
    std::string why;
    HostFile r = read_regular_file(path, max, bytes, why, Links::refuse);
    if (r != HostFile::kOk)
        error = r == HostFile::kFailed ? "cannot read " + path + ": " + why : path + " " + why;
    return r;
}

// The reason a screen file of `size` bytes is not one of `rows` rows, or empty when it is.
std::string wrong_size(const std::string& path, std::size_t size, bool larger, int rows)
{
    const std::size_t want = static_cast<std::size_t>(rows) * kRowBytes;
    if (!larger && size == want) return {};
    return path + ": " + (larger ? "more than " + std::to_string(want) : std::to_string(size)) +
           " bytes where " + std::to_string(rows) + " rows take " + std::to_string(want);
}

std::vector<std::string_view> split(std::string_view line, char sep)
{
    std::vector<std::string_view> parts;
    for (;;) {
        std::size_t at = line.find(sep);
        parts.push_back(line.substr(0, at));
        if (at == std::string_view::npos) return parts;
        line.remove_prefix(at + 1);
    }
}

// A decimal number of digits only, within 0..max.
bool number(std::string_view s, long long max, long long& out)
{
    if (s.empty() || s[0] < '0' || s[0] > '9') return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && out <= max;
}

int hex_digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The phase of attribute bit 7 at the vertical sync a frame was presented at.  The time is
// cut to whole microseconds, so it is rounded back up to count that sync.
bool blink_shown_at(long long time_us) { return (vsyncs_by(time_us * 1000 + 999) / kBlinkFrames) % 2 == 0; }

// One line of frames.tsv into f; returns the reason when it is malformed.
std::string parse_line(const std::vector<std::string_view>& v, std::size_t expected_index, Frame& f)
{
    struct Field {
        int column;
        long long max;
        long long value;
    };
    // clang-format off
    Field fields[] = {
        // column max                  value
        {0,       1LL << 40,            0},  // index
        {1,       1LL << 52,            0},  // time_us
        {2,       kMaxTextRows,         0},  // rows
        {3,       255,                  0},  // cursor_row
        {4,       255,                  0},  // cursor_col
        {5,       1,                    0},  // cursor_visible
        {8,       31,                   0},  // cursor_start
        {9,       31,                   0},  // cursor_end
        {10,      32,                   0},  // char_height
        {11,      1,                    0},  // blink_shown
    };
    // clang-format on
    bool extended = v.size() >= static_cast<std::size_t>(kRecordingPlacelessColumns);
    bool vga = v.size() >= static_cast<std::size_t>(kRecordingColumnCount);
    for (Field& c : fields) {
        if (c.column >= kRecordingFirstColumns && !extended) continue;
        if (!number(v[static_cast<std::size_t>(c.column)], c.max, c.value))
            return std::string(kRecordingColumns[c.column]) + " is '" +
                   std::string(v[static_cast<std::size_t>(c.column)]) + "'";
    }
    if (fields[0].value != static_cast<long long>(expected_index))
        return "index " + std::to_string(fields[0].value) + " where " + std::to_string(expected_index) +
               " was due";
    // A loaded font's cell gives other row counts, as many as fit 400 lines; else 25 or 50.
    const long long rows = fields[2].value;
    if (rows != kTextRows && rows != kMaxTextRows && !(vga && rows >= 1 && rows * fields[8].value <= 400))
        return "rows is " + std::to_string(rows);
    if (extended && fields[8].value == 0) return "char_height is 0";
    f.index = static_cast<std::uint64_t>(fields[0].value);
    f.time = static_cast<Nanos>(fields[1].value) * 1000;
    f.rows = static_cast<int>(fields[2].value);
    f.cursor_row = static_cast<int>(fields[3].value);
    f.cursor_col = static_cast<int>(fields[4].value);
    f.cursor_visible = fields[5].value == 1;
    if (extended) {
        f.cursor_start = static_cast<int>(fields[6].value);
        f.cursor_end = static_cast<int>(fields[7].value);
        f.char_height = static_cast<int>(fields[8].value);
        f.blink_shown = fields[9].value == 1;
    } else {
        f.cursor_start = 6;
        f.cursor_end = 7;
        f.char_height = f.rows == kMaxTextRows ? 8 : 16;
        f.blink_shown = blink_shown_at(fields[1].value);
    }
    f.place = {};
    if (v.size() > static_cast<std::size_t>(kRecordingPlacelessColumns)) {
        std::string_view place = v[static_cast<std::size_t>(kRecordingPlacelessColumns)];
        if (!parse_place(place, f.place)) return "place is '" + std::string(place) + "'";
    }

    f.blink = true;
    f.dot_width = 9;
    if (vga) {
        std::string_view blink = v[13], dots = v[14];
        if (blink != "0" && blink != "1") return "blink is '" + std::string(blink) + "'";
        if (dots != "8" && dots != "9") return "dot_width is '" + std::string(dots) + "'";
        f.blink = blink == "1";
        f.dot_width = dots == "8" ? 8 : 9;
    }

    std::string_view palette = v[6];
    if (palette.size() != 96) return "palette has " + std::to_string(palette.size()) + " digits, not 96";
    for (int i = 0; i < 48; ++i) {
        int hi = hex_digit(palette[static_cast<std::size_t>(i * 2)]);
        int lo = hex_digit(palette[static_cast<std::size_t>(i * 2 + 1)]);
        if (hi < 0 || lo < 0) return "palette is not hex digits";
        if (hi * 16 + lo > 63) return "palette holds a colour value beyond 6 bits";
        f.palette[i / 3][i % 3] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    char name[32];
    std::snprintf(name, sizeof name, "%06llu.bin", static_cast<unsigned long long>(f.index));
    if (v[7] != name) return "file is '" + std::string(v[7]) + "', not " + name;
    return {};
}

// Whether name is a font file's as the recorder names them: font-, six or more digits, .bin.
bool font_file_name(std::string_view name)
{
    if (name.size() < 15 || name.substr(0, 5) != "font-" || name.substr(name.size() - 4) != ".bin")
        return false;
    for (char c : name.substr(5, name.size() - 9))
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

// The font a line names, read once however many frames show it.  Its glyphs are char_height
// bytes each, 256 or 512 of them.
std::string RecordingReader::font_of(std::string_view name, int char_height, SharedTextFont& font)
{
    font = nullptr;
    if (name == "-") return {};
    if (!font_file_name(name)) return "font is '" + std::string(name) + "'";
    const std::string path = dir_ + "/" + std::string(name);
    auto known = fonts_.find(path);
    if (known == fonts_.end()) {
        std::string bytes, error;
        if (read_file(path, 512 * kMaxCharHeight, bytes, error) != HostFile::kOk) return error;
        auto made = std::make_shared<TextFont>();
        made->height = 0;  // until a line shows it
        made->bits.assign(bytes.begin(), bytes.end());
        known = fonts_.emplace(path, std::move(made)).first;
    }
    const std::size_t size = known->second->bits.size(), h = static_cast<std::size_t>(char_height);
    if (size != 256 * h && size != 512 * h)
        return path + ": " + std::to_string(size) + " bytes, not 256 or 512 glyphs of " + std::to_string(h) +
               " lines";
    // A font file is the same glyphs at one height: the first line that names it sets it.
    TextFont& shaped = *known->second;
    if (shaped.height == 0) {
        shaped.height = char_height;
        shaped.glyphs = static_cast<int>(size / h);
    } else if (shaped.height != char_height) {
        return path + ": glyphs of " + std::to_string(shaped.height) + " lines, shown " + std::to_string(h) +
               " lines tall";
    }
    font = known->second;
    return {};
}

bool RecordingReader::open(const std::string& dir, std::string& error)
{
    dir_ = dir;
    lines_.clear();
    fonts_.clear();
    error.clear();
    const std::string tsv_path = dir + "/frames.tsv";
    auto fail = [&](const std::string& why) {
        lines_.clear();
        error = why;
        return false;
    };
    {
        std::string tsv;
        if (read_file(tsv_path, kMaxIndexBytes, tsv, error) != HostFile::kOk) return false;
        std::vector<std::string_view> lines = split(tsv, '\n');
        if (!lines.empty() && lines.back().empty()) lines.pop_back();
        auto at_line = [&](std::size_t line, const std::string& why) {
            return tsv_path + " line " + std::to_string(line + 1) + ": " + why;
        };
        if (lines.empty()) return fail(at_line(0, "no header"));
        std::vector<std::string_view> header = split(lines[0], '\t');
        bool header_ok = header.size() == static_cast<std::size_t>(kRecordingFirstColumns) ||
                         header.size() == static_cast<std::size_t>(kRecordingPlacelessColumns) ||
                         header.size() == static_cast<std::size_t>(kRecordingFontlessColumns) ||
                         header.size() == static_cast<std::size_t>(kRecordingColumnCount);
        for (std::size_t i = 0; header_ok && i < header.size(); ++i)
            header_ok = header[i] == kRecordingColumns[i];
        if (!header_ok) return fail(at_line(0, "not the header of a recording"));

        lines_.reserve(lines.size() - 1);
        auto f = std::make_unique<Frame>();  // the fields of each line in turn
        for (std::size_t n = 1; n < lines.size(); ++n) {
            std::vector<std::string_view> v = split(lines[n], '\t');
            if (v.size() != header.size())
                return fail(at_line(n, std::to_string(v.size()) + " fields where the header has " +
                                           std::to_string(header.size())));
            std::string why = parse_line(v, n - 1, *f);
            SharedTextFont font;
            if (why.empty() && v.size() >= static_cast<std::size_t>(kRecordingColumnCount))
                why = font_of(v[kRecordingColumnCount - 1], f->char_height, font);
            if (!why.empty()) return fail(at_line(n, why));
            // Frames are taken in order of time (quorv-shot picks the one shown at a moment).
            if (!lines_.empty() && f->time < lines_.back().time)
                return fail(at_line(n, "time_us " + std::to_string(f->time / 1000) +
                                           " is earlier than the frame before's " +
                                           std::to_string(lines_.back().time / 1000)));
            Line l{};
            l.index = f->index;
            l.time = f->time;
            std::memcpy(l.palette, f->palette, sizeof l.palette);
            l.rows = static_cast<std::uint8_t>(f->rows);
            l.cursor_row = static_cast<std::uint8_t>(f->cursor_row);
            l.cursor_col = static_cast<std::uint8_t>(f->cursor_col);
            l.cursor_start = static_cast<std::uint8_t>(f->cursor_start);
            l.cursor_end = static_cast<std::uint8_t>(f->cursor_end);
            l.char_height = static_cast<std::uint8_t>(f->char_height);
            l.cursor_visible = f->cursor_visible;
            l.blink_shown = f->blink_shown;
            l.place = f->place;
            l.blink = f->blink;
            l.dot_width = static_cast<std::uint8_t>(f->dot_width);
            l.font = std::move(font);
            lines_.push_back(l);
        }
    }
    // Every screen file is there, as itself, and of its frame's size.  Each is read again,
    // and checked again, when its frame is drawn.
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        std::string path = screen_path(i), why;
        std::size_t size = 0;
        HostFile r = regular_file_size(path, size, why, Links::refuse);
        if (r != HostFile::kOk)
            return fail(r == HostFile::kFailed ? "cannot read " + path + ": " + why : path + " " + why);
        why = wrong_size(path, size, false, lines_[i].rows);
        if (!why.empty()) return fail(why);
    }
    return true;
}

std::string RecordingReader::screen_path(std::size_t i) const
{
    char name[32];
    std::snprintf(name, sizeof name, "/%06llu.bin", static_cast<unsigned long long>(lines_[i].index));
    return dir_ + name;
}

std::vector<Nanos> RecordingReader::times() const
{
    std::vector<Nanos> t;
    t.reserve(lines_.size());
    for (const Line& l : lines_) t.push_back(l.time);
    return t;
}

bool RecordingReader::read(std::size_t i, Frame& f, std::string& error) const
{
    const Line& l = lines_[i];
    const std::string path = screen_path(i);
    const std::size_t want = static_cast<std::size_t>(l.rows) * kRowBytes;
    // Never more than the screen wants is read: a file that holds more is wrong, however large.
    std::string bin;
    HostFile r = read_file(path, want, bin, error);
    if (r == HostFile::kTooLarge) error = wrong_size(path, 0, true, l.rows);
    if (r != HostFile::kOk) return false;
    error = wrong_size(path, bin.size(), false, l.rows);
    if (!error.empty()) return false;
    f.index = l.index;
    f.time = l.time;
    f.rows = l.rows;
    std::memcpy(f.cells, bin.data(), want);
    std::memset(f.cells + want, 0, sizeof f.cells - want);
    std::memcpy(f.palette, l.palette, sizeof f.palette);
    f.cursor_row = l.cursor_row;
    f.cursor_col = l.cursor_col;
    f.cursor_visible = l.cursor_visible;
    f.cursor_start = l.cursor_start;
    f.cursor_end = l.cursor_end;
    f.char_height = l.char_height;
    f.blink_shown = l.blink_shown;
    f.place = l.place;
    f.blink = l.blink;
    f.dot_width = l.dot_width;
    f.font = l.font;
    return true;
}

bool read_recording(const std::string& dir, std::vector<Frame>& frames, std::string& error)
{
    frames.clear();
    RecordingReader reader;
    if (!reader.open(dir, error)) return false;
    frames.resize(reader.size());
    for (std::size_t i = 0; i < reader.size(); ++i)
        if (!reader.read(i, frames[i], error)) {
            frames.clear();
            return false;
        }
    return true;
}

}  // namespace platform
