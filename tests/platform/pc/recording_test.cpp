// SPDX-License-Identifier: BSD-2-Clause
// Recordings: what Recorder writes, read_recording gives back field for field; recordings
// of the older eight columns still read; a malformed one is refused with the file named.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

#include "platform/pc/machine.h"
#include "platform/pc/recorder.h"
#include "platform/pc/recording.h"

namespace {

namespace fs = std::filesystem;
using platform::Frame;

class RecordingDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("quorv-recording-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string dir() const { return dir_.string(); }

    void record(const std::vector<Frame>& frames)
    {
        platform::Recorder recorder;
        std::string error;
        ASSERT_TRUE(recorder.open(dir(), error)) << error;
        for (const Frame& f : frames) recorder.record(f);
        recorder.close();
    }

    std::string read_text(const std::string& name)
    {
        std::ifstream in(dir_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void write_text(const std::string& name, const std::string& text)
    {
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }

    fs::path dir_;
};

Frame sample(std::uint64_t index, int rows)
{
    Frame f;
    f.index = index;
    f.time = static_cast<platform::Nanos>(index + 1) * platform::kFrameNs + 123000;
    f.rows = rows;
    for (int i = 0; i < rows * kRowBytes; ++i) f.cells[i] = static_cast<std::uint8_t>(i * 7 + index);
    for (int c = 0; c < 16; ++c)
        for (int k = 0; k < 3; ++k) f.palette[c][k] = static_cast<std::uint8_t>((c * 3 + k + index) % 64);
    f.cursor_row = 49;
    f.cursor_col = 79;
    f.cursor_visible = index % 2 == 0;
    f.cursor_start = 0;
    f.cursor_end = 13;
    f.char_height = rows == 50 ? 8 : 16;
    f.blink_shown = index % 2 == 1;
    f.place = index == 0 ? platform::Place::at_menu(2, 15)
                         : platform::Place::in_article(8, static_cast<int>(index));
    return f;
}

TEST_F(RecordingDir, GivesBackEveryFieldRecorderWrote)
{
    std::vector<Frame> written = {sample(0, 25), sample(1, 50), sample(2, 25)};
    record(written);
    std::vector<Frame> read;
    std::string error;
    ASSERT_TRUE(platform::read_recording(dir(), read, error)) << error;
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const Frame &a = written[i], &b = read[i];
        EXPECT_EQ(b.index, a.index);
        EXPECT_EQ(b.time, a.time / 1000 * 1000);  // to the microsecond
        EXPECT_EQ(b.rows, a.rows);
        EXPECT_EQ(std::memcmp(b.cells, a.cells, sizeof a.cells), 0);  // the unused rest as well: 0
        EXPECT_EQ(std::memcmp(b.palette, a.palette, sizeof a.palette), 0);
        EXPECT_EQ(b.cursor_row, a.cursor_row);
        EXPECT_EQ(b.cursor_col, a.cursor_col);
        EXPECT_EQ(b.cursor_visible, a.cursor_visible);
        EXPECT_EQ(b.cursor_start, a.cursor_start);
        EXPECT_EQ(b.cursor_end, a.cursor_end);
        EXPECT_EQ(b.char_height, a.char_height);
        EXPECT_EQ(b.blink_shown, a.blink_shown);
        EXPECT_EQ(b.place, a.place);
    }
}

// Recordings made before the place was written: every frame's place is "none".
TEST_F(RecordingDir, RecordingsWithoutThePlaceColumnReadWithNone)
{
    record({sample(0, 25), sample(1, 25)});
    std::string tsv = read_text("frames.tsv"), cut;
    for (std::size_t at = 0; at < tsv.size();) {
        std::size_t end = tsv.find('\n', at);
        std::string line = tsv.substr(at, end - at);
        for (int i = 0; i < 4; ++i) line.erase(line.rfind('\t'));  // the place and the columns after it
        cut += line + "\n";
        at = end + 1;
    }
    write_text("frames.tsv", cut);
    platform::RecordingReader reader;
    std::string error;
    ASSERT_TRUE(reader.open(dir(), error)) << error;
    ASSERT_EQ(reader.size(), 2u);
    EXPECT_EQ(reader.place(1), platform::Place{});
    Frame f;
    f.place = platform::Place::title();
    ASSERT_TRUE(reader.read(0, f, error)) << error;
    EXPECT_EQ(f.place, platform::Place{});
    EXPECT_EQ(f.cursor_end, 13);  // the twelve columns before it still read
}

TEST_F(RecordingDir, AnEmptyRecordingHasNoFrames)
{
    record({});
    std::vector<Frame> read(1);
    std::string error;
    EXPECT_TRUE(platform::read_recording(dir(), read, error)) << error;
    EXPECT_TRUE(read.empty());
}

// Recordings made before the cursor shape, character height and blink phase were written:
// the blink phase follows from the vertical sync of the frame's time.
TEST_F(RecordingDir, OlderRecordingsReadWithTheBlinkPhaseOfTheirVerticalSync)
{
    fs::create_directories(dir_);
    Frame f = sample(0, 25);
    std::string cells(reinterpret_cast<const char*>(f.cells), 25 * kRowBytes);
    write_text("000000.bin", cells);
    write_text("000001.bin", cells);
    // Vertical syncs 15 and 16 (blinking text hides from the 16th on), times cut to a
    // microsecond as the recorder writes them.
    auto vsync_us = [](long long k) {
        return (platform::kVsyncStartNs + (k - 1) * platform::kFrameNs) / 1000;
    };
    // clang-format off
    std::string palette = "000000" "00002A" "002A00" "002A2A" "2A0000" "2A002A" "2A1500" "2A2A2A"
                          "151515" "15153F" "153F15" "153F3F" "3F1515" "3F153F" "3F3F15" "3F3F3F";
    // clang-format on
    write_text("frames.tsv", "index\ttime_us\trows\tcursor_row\tcursor_col\tcursor_visible\tpalette\tfile\n"
                             "0\t" +
                                 std::to_string(vsync_us(15)) + "\t25\t2\t3\t1\t" + palette +
                                 "\t000000.bin\n"
                                 "1\t" +
                                 std::to_string(vsync_us(16)) + "\t25\t2\t3\t0\t" + palette +
                                 "\t000001.bin\n");
    std::vector<Frame> read;
    std::string error;
    ASSERT_TRUE(platform::read_recording(dir(), read, error)) << error;
    ASSERT_EQ(read.size(), 2u);
    EXPECT_TRUE(read[0].blink_shown);
    EXPECT_FALSE(read[1].blink_shown);
    EXPECT_EQ(read[0].time, vsync_us(15) * 1000);
    EXPECT_TRUE(read[0].cursor_visible);
    EXPECT_EQ(read[0].cursor_col, 3);
    EXPECT_EQ(read[0].cursor_start, 6);
    EXPECT_EQ(read[0].cursor_end, 7);
    EXPECT_EQ(read[0].char_height, 16);
    EXPECT_EQ(read[0].palette[6][1], 0x15);
    EXPECT_EQ(read[0].palette[15][0], 0x3F);
    EXPECT_EQ(std::memcmp(read[1].cells, f.cells, sizeof f.cells), 0);
}

// A font of 256 glyphs of `height` lines, each glyph's lines its number plus `seed`.
platform::SharedTextFont test_font(int height, int glyphs, int seed)
{
    auto f = std::make_shared<platform::TextFont>();
    f->height = height;
    f->glyphs = glyphs;
    for (int g = 0; g < glyphs; ++g)
        for (int l = 0; l < height; ++l) f->bits.push_back(static_cast<std::uint8_t>(g + seed));
    return f;
}

// Fonts, iCE and 8-dot frames come back as written; each font is one file, written when a
// frame first shows it, and read once for all the frames that show it.
TEST_F(RecordingDir, FontsBlinkAndDotWidthComeBack)
{
    platform::SharedTextFont a = test_font(14, 256, 0), b = test_font(8, 512, 1);
    std::vector<Frame> written = {sample(0, 25), sample(1, 25), sample(2, 25), sample(3, 50), sample(4, 25)};
    written[0].rows = 28;  // 28 rows of a 14-line font fill 392 of the 400 lines
    for (int i : {0, 1, 4}) {
        written[static_cast<std::size_t>(i)].font = a;
        written[static_cast<std::size_t>(i)].char_height = 14;
    }
    written[1].blink = false;
    written[1].dot_width = 8;
    written[3].font = b;
    record(written);
    EXPECT_EQ(read_text("font-000000.bin").size(), 256u * 14);
    EXPECT_EQ(read_text("font-000003.bin").size(), 512u * 8);
    EXPECT_FALSE(fs::exists(dir_ / "font-000001.bin"));  // the same font: no second file
    EXPECT_TRUE(fs::exists(dir_ / "font-000004.bin"));   // shown again after another

    std::vector<Frame> read;
    std::string error;
    ASSERT_TRUE(platform::read_recording(dir(), read, error)) << error;
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_EQ(read[i].rows, written[i].rows);
        EXPECT_EQ(read[i].blink, written[i].blink);
        EXPECT_EQ(read[i].dot_width, written[i].dot_width);
        EXPECT_TRUE(platform::same_font(read[i].font, written[i].font));
    }
    EXPECT_EQ(read[0].font.get(), read[1].font.get());  // one copy for the frames of one file
    EXPECT_EQ(read[3].font->glyphs, 512);

    // A font file that is not whole glyphs of its frames' height is refused, naming it.
    fs::resize_file(dir_ / "font-000003.bin", 512 * 8 - 1);
    EXPECT_FALSE(platform::read_recording(dir(), read, error));
    EXPECT_NE(error.find("font-000003.bin: 4095 bytes"), std::string::npos) << error;
}

// Recordings made before fonts were written: mode 3's blink, 9 dots, the ROM font.
TEST_F(RecordingDir, RecordingsWithoutTheFontColumnsReadAsModeThree)
{
    record({sample(0, 25)});
    std::string tsv = read_text("frames.tsv"), cut;
    for (std::size_t at = 0; at < tsv.size();) {
        std::size_t end = tsv.find('\n', at);
        std::string line = tsv.substr(at, end - at);
        for (int i = 0; i < 3; ++i) line.erase(line.rfind('\t'));
        cut += line + "\n";
        at = end + 1;
    }
    write_text("frames.tsv", cut);
    std::vector<Frame> read;
    std::string error;
    ASSERT_TRUE(platform::read_recording(dir(), read, error)) << error;
    ASSERT_EQ(read.size(), 1u);
    EXPECT_TRUE(read[0].blink);
    EXPECT_EQ(read[0].dot_width, 9);
    EXPECT_EQ(read[0].font, nullptr);
    EXPECT_EQ(read[0].place, sample(0, 25).place);
}

// Each case spoils a good two-frame recording in one way.
struct Spoil {
    const char* what;
    const char* file;       // the file the reason must name
    std::string from, to;   // replaced in frames.tsv; empty: the .bin is changed instead
    int bin_bytes = -1;     // frame 1's .bin cut or grown to this many bytes; -2 removes it
    const char* says = "";  // what else the reason must say
};

TEST_F(RecordingDir, AMalformedRecordingIsRefusedNamingTheFile)
{
    // clang-format off
    const Spoil cases[] = {
        {"no header",               "frames.tsv", "index\t", "number\t"},
        {"a field too few",         "frames.tsv", "\t000001.bin\t", "\t"},
        {"an index out of order",   "frames.tsv", "\n1\t", "\n2\t"},
        {"a row count of 30",       "frames.tsv", "\t25\t", "\t30\t"},
        {"a negative cursor row",   "frames.tsv", "\t49\t79\t", "\t-1\t79\t"},
        {"a flag of 2",             "frames.tsv", "\t16\t1\t", "\t16\t2\t"},
        {"a place not in words",    "frames.tsv", "\tarticle 8 row 1\t", "\tarticle 8 row one\t", -1, "place is 'article 8 row one'"},
        {"a blink of 2",            "frames.tsv", "\t1\t9\t-\n", "\t2\t9\t-\n", -1, "blink is '2'"},
        {"a dot width of 7",        "frames.tsv", "\t1\t9\t-\n", "\t1\t7\t-\n", -1, "dot_width is '7'"},
        {"a font of another name",  "frames.tsv", "\t1\t9\t-\n", "\t1\t9\t../font-000001.bin\n", -1, "font is '../font-000001.bin'"},
        {"a font file missing",     "font-000001.bin", "\t1\t9\t-\n", "\t1\t9\tfont-000001.bin\n"},
        {"a palette not in hex",    "frames.tsv", "\t010203", "\t0102G3"},
        {"a colour beyond 6 bits",  "frames.tsv", "\t010203", "\t010240"},
        {"a palette too short",     "frames.tsv", "\t010203", "\t0102"},
        {"a file of another name",  "frames.tsv", "000001.bin", "../000001.bin"},
        {"a screen file cut short", "000001.bin", "", "", 3999},
        {"a screen file too long",  "000001.bin", "", "", 4001, "4001 bytes where 25 rows take 4000"},
        {"a screen file missing",   "000001.bin", "", "", -2},
        {"a time going back",       "frames.tsv", "\n1\t" + std::to_string(sample(1, 25).time / 1000) + "\t", "\n1\t0\t", -1,
         "line 3: time_us 0 is earlier than the frame before's"},
    };
    // clang-format on
    for (const Spoil& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        record({sample(0, 25), sample(1, 25)});
        if (!c.from.empty()) {
            std::string tsv = read_text("frames.tsv");
            std::size_t at = c.from.rfind("index", 0) == 0 ? 0 : tsv.rfind(c.from);  // the last frame's line
            ASSERT_NE(at, std::string::npos);
            tsv.replace(at, c.from.size(), c.to);
            write_text("frames.tsv", tsv);
        } else if (c.bin_bytes == -2) {
            fs::remove(dir_ / "000001.bin");
        } else {
            fs::resize_file(dir_ / "000001.bin", static_cast<std::uintmax_t>(c.bin_bytes));
        }
        std::vector<Frame> read;
        std::string error;
        EXPECT_FALSE(platform::read_recording(dir(), read, error));
        EXPECT_TRUE(read.empty());
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// What stands in a recording's place is read only if it is a regular file of its own, and no
// more of it than a recording can hold: a FIFO would wait for a writer for ever, a device
// never ends, and a symbolic link could point at any file the reader may read (its size would
// show in the message, a file of a screen's size would be drawn).
TEST_F(RecordingDir, AFifoADeviceALinkOrAHugeFileIsRefusedWithoutWaiting)
{
    // clang-format off
    struct Case {
        const char* what;
        const char* file;  // put in the recording's place
        const char* says;
    } cases[] = {
        {"a FIFO for the index",        "frames.tsv", "frames.tsv is not a regular file"},
        {"a device for a screen",       "000001.bin", "000001.bin is not a regular file"},
        {"an index of over 64 MB",      "frames.tsv", "frames.tsv holds more than 67108864 bytes"},
        {"a directory for a screen",    "000000.bin", "000000.bin is a directory"},
        {"a link to a screen's size",   "000001.bin", "000001.bin is a symbolic link, which is not followed"},
        {"a link to a secret",          "000001.bin", "000001.bin is a symbolic link, which is not followed"},
        {"a link for the index",        "frames.tsv", "frames.tsv is a symbolic link, which is not followed"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        record({sample(0, 25), sample(1, 25)});
        fs::path place = dir_ / c.file;
        // A copy of the file outside the recording, for a link to point at.
        const fs::path elsewhere = dir_.string() + "-elsewhere";
        fs::copy_file(place, elsewhere, fs::copy_options::overwrite_existing);
        fs::remove(place);
        const std::string what = c.what;
        if (what.find("FIFO") != std::string::npos) {
            ASSERT_EQ(::mkfifo(place.c_str(), 0600), 0);
        } else if (what.find("device") != std::string::npos) {
            if (::mknod(place.c_str(), S_IFCHR | 0600, ::makedev(1, 5)) != 0) {  // as /dev/zero
                std::printf("no device can be made here (%s): that case is left out\n", std::strerror(errno));
                continue;
            }
        } else if (what.find("screen's size") != std::string::npos) {
            // A readable file outside the recording, the size of a screen.
            fs::create_symlink(elsewhere, place);
        } else if (what.find("secret") != std::string::npos) {
            fs::create_symlink("/etc/shadow", place);
        } else if (what.find("link for the index") != std::string::npos) {
            fs::create_symlink(elsewhere, place);
        } else if (std::string(c.what).find("directory") != std::string::npos) {
            fs::create_directory(place);
        } else {
            std::ofstream(place, std::ios::binary) << "index\n";
            fs::resize_file(place, (64u << 20) + 1);
        }
        std::vector<Frame> read;
        std::string error;
        EXPECT_FALSE(platform::read_recording(dir(), read, error));
        EXPECT_TRUE(read.empty());
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        fs::remove(elsewhere);
    }
}

TEST_F(RecordingDir, NoRecordingAtAllIsRefused)
{
    std::vector<Frame> read;
    std::string error;
    EXPECT_FALSE(platform::read_recording(dir(), read, error));
    EXPECT_NE(error.find("frames.tsv"), std::string::npos) << error;
}

}  // namespace
