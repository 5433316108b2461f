// SPDX-License-Identifier: BSD-2-Clause
// quorv-shot end to end: a recording written by the reader's own Recorder, turned into PNG
// and GIF files, read back with libpng and giflib.
#include <gtest/gtest.h>

#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/pc/dac.h"
#include "platform/pc/machine.h"
#include "platform/pc/recorder.h"
#include "platform/pc/text_mode.h"
#include "platform/pc/vga_palette.h"
#include "platform/picture/vga_font.h"
#include "tests/support/temp_dir.h"
#include "tools/quorv_shot/cli.h"

namespace fs = std::filesystem;

namespace {

using platform::Nanos;

struct Png {
    int width = 0, height = 0, colour_type = -1, bit_depth = 0;
    std::vector<std::array<std::uint8_t, 3>> palette;
    std::vector<std::vector<std::uint8_t>> rows;  // as stored, expanded to a byte a sample
};

bool read_png(const std::string& path, Png& out)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    out.width = static_cast<int>(png_get_image_width(png, info));
    out.height = static_cast<int>(png_get_image_height(png, info));
    out.colour_type = png_get_color_type(png, info);
    out.bit_depth = png_get_bit_depth(png, info);
    png_colorp pal;
    int n = 0;
    if (png_get_PLTE(png, info, &pal, &n))
        for (int i = 0; i < n; ++i) out.palette.push_back({pal[i].red, pal[i].green, pal[i].blue});
    png_set_packing(png);
    png_read_update_info(png, info);
    out.rows.assign(static_cast<std::size_t>(out.height),
                    std::vector<std::uint8_t>(png_get_rowbytes(png, info)));
    for (auto& r : out.rows) png_read_row(png, r.data(), nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return true;
}

struct GifFrame {
    int left, top, width, height;
    std::int64_t delay_cs;
    std::vector<std::array<std::uint8_t, 3>> colours;
};

struct Gif {
    int width = 0, height = 0;
    bool loops = false;
    std::vector<GifFrame> frames;
    std::vector<std::vector<std::uint8_t>> canvas;  // colour numbers of the last frame, composed
};

bool read_gif(const std::string& path, Gif& out)
{
    out = Gif{};
    int err = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
    if (!gif) return false;
    if (DGifSlurp(gif) != GIF_OK) {
        DGifCloseFile(gif, &err);
        return false;
    }
    out.width = gif->SWidth;
    out.height = gif->SHeight;
    out.canvas.assign(static_cast<std::size_t>(out.height),
                      std::vector<std::uint8_t>(static_cast<std::size_t>(out.width)));
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& im = gif->SavedImages[i];
        GifFrame f{im.ImageDesc.Left, im.ImageDesc.Top, im.ImageDesc.Width, im.ImageDesc.Height, -1, {}};
        GraphicsControlBlock gcb;
        if (DGifSavedExtensionToGCB(gif, i, &gcb) == GIF_OK) f.delay_cs = gcb.DelayTime;
        if (im.ImageDesc.ColorMap)
            for (int c = 0; c < im.ImageDesc.ColorMap->ColorCount; ++c) {
                const GifColorType& g = im.ImageDesc.ColorMap->Colors[c];
                f.colours.push_back({g.Red, g.Green, g.Blue});
            }
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
                out.canvas[static_cast<std::size_t>(f.top + y)][static_cast<std::size_t>(f.left + x)] =
                    im.RasterBits[y * f.width + x];
        for (int e = 0; e < im.ExtensionBlockCount; ++e)
            if (im.ExtensionBlocks[e].Function == APPLICATION_EXT_FUNC_CODE &&
                im.ExtensionBlocks[e].ByteCount == 11 &&
                std::memcmp(im.ExtensionBlocks[e].Bytes, "NETSCAPE2.0", 11) == 0)
                out.loops = true;
        out.frames.push_back(f);
    }
    DGifCloseFile(gif, &err);
    return true;
}

// A temporary directory with a recording of three frames: a screen with 'A' at the top
// left in bright white on blue at the title, the same screen a fade step darker, and an
// 80x50 screen, both at the first menu's first item.
class ShotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = folder_.path();
        rec_ = dir_ + "/rec";
        platform::Recorder recorder;
        std::string error;
        ASSERT_TRUE(recorder.open(rec_, error)) << error;
        record(recorder, 0, platform::kVsyncStartNs, 25, 63, platform::Place::title());
        record(recorder, 1, platform::kVsyncStartNs + platform::kFrameNs, 25, 40,
               platform::Place::at_menu(1, 1));
        record(recorder, 2, platform::kVsyncStartNs + 70 * platform::kFrameNs, 50, 40,
               platform::Place::at_menu(1, 1));
        recorder.close();
    }

    void record(platform::Recorder& r, std::uint64_t index, Nanos time, int rows, std::uint8_t white,
                platform::Place place = {})
    {
        std::vector<std::uint8_t> cells(static_cast<std::size_t>(rows) * kRowBytes);
        for (std::size_t i = 0; i < cells.size(); i += 2) cells[i + 1] = 0x07;
        cells[0] = 'A';
        cells[1] = 0x1F;
        platform::Frame f;
        f.index = index;
        f.time = time;
        f.rows = rows;
        f.char_height = rows == 50 ? 8 : 16;
        std::memcpy(f.cells, cells.data(), cells.size());
        for (int c = 0; c < 16; ++c)
            for (int k = 0; k < 3; ++k) f.palette[c][k] = static_cast<std::uint8_t>(c * 3 + k);
        for (int k = 0; k < 3; ++k) f.palette[15][k] = white;
        f.place = place;
        r.record(f);
    }

    int shot(const std::vector<std::string>& args)
    {
        out_.str("");
        err_.str("");
        return shot::run_quorv_shot(args, out_, err_);
    }

    testing_support::TempDir folder_{"quorv-shot-test"};
    std::string dir_, rec_;
    std::ostringstream out_, err_;
};

TEST_F(ShotTest, OnePngIsAPaletteOfTheFramesColours)
{
    const std::string png_path = dir_ + "/one.png";
    ASSERT_EQ(shot({rec_, png_path, "--frames", "0"}), 0) << err_.str();
    Png png;
    ASSERT_TRUE(read_png(png_path, png));
    EXPECT_EQ(png.width, 720);
    EXPECT_EQ(png.height, 400);
    EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(png.bit_depth, 4);
    ASSERT_EQ(png.palette.size(), 16u);
    EXPECT_EQ(png.palette[15], (std::array<std::uint8_t, 3>{255, 255, 255}));
    EXPECT_EQ(png.palette[1][2], platform::dac_to_8bit(5));
    // The 'A' in the top left cell, line by line, bright white on blue; its ninth column blue.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 9; ++x) {
            bool ink = x < 8 && ((platform::vga_font_8x16['A'][y] << x) & 0x80);
            ASSERT_EQ(png.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)], ink ? 15 : 1)
                << x << "," << y;
        }
}

TEST_F(ShotTest, ScaleAndAspectGiveTheirSizes)
{
    struct Case {
        std::vector<std::string> options;
        int width, height, colour_type;
    } cases[] = {
        {{"-s", "2"}, 1440, 800, PNG_COLOR_TYPE_PALETTE},
        {{"-a", "4:3"}, 720, 540, PNG_COLOR_TYPE_RGB},
        {{"--scale=2", "--aspect=4:3"}, 1440, 1080, PNG_COLOR_TYPE_RGB},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {rec_, dir_ + "/s.png", "-f", "0"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        ASSERT_EQ(shot(args), 0) << err_.str();
        Png png;
        ASSERT_TRUE(read_png(dir_ + "/s.png", png));
        EXPECT_EQ(png.width, c.width);
        EXPECT_EQ(png.height, c.height);
        EXPECT_EQ(png.colour_type, c.colour_type);
        if (c.colour_type == PNG_COLOR_TYPE_RGB) {
            // The top left pixel is blue background, the 4:3 stretch leaves it unblended.
            const std::uint8_t b = platform::dac_to_8bit(5);
            EXPECT_EQ(png.rows[0][0], platform::dac_to_8bit(3));
            EXPECT_EQ(png.rows[0][2], b);
        }
    }
}

// A recording of a piece as the VGA shows it: its own 8-line font (every glyph the dots
// 0xF0 on each line), 8-dot characters and blink off, cell 0 in attribute 9Ch (bright red
// on bright blue).  Its PNG is 640 wide and drawn with that font; a GIF that starts on it
// keeps 640 and scales a 9-dot frame after it to the same width.
TEST_F(ShotTest, APieceInItsOwnFontEightDotsAndIceDrawsAsRecorded)
{
    const std::string rec = dir_ + "/art";
    platform::Recorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.open(rec, error)) << error;
    auto font = std::make_shared<platform::TextFont>();
    font->height = 8;
    font->bits.assign(256 * 8, 0xF0);
    platform::Frame f;
    f.rows = 50;
    f.char_height = 8;
    f.font = font;
    f.blink = false;
    f.dot_width = 8;
    f.time = platform::kVsyncStartNs;
    std::memcpy(f.palette, platform::kVgaColours, sizeof f.palette);
    f.cells[0] = 'x';
    f.cells[1] = 0x9C;
    recorder.record(f);
    f.index = 1;
    f.time += 10 * platform::kFrameNs;
    f.dot_width = 9;
    recorder.record(f);
    recorder.close();

    ASSERT_EQ(shot({rec, dir_ + "/art.png", "--frames", "0"}), 0) << err_.str();
    Png png;
    ASSERT_TRUE(read_png(dir_ + "/art.png", png));
    EXPECT_EQ(png.width, 640);
    EXPECT_EQ(png.height, 400);
    const std::vector<std::uint8_t> want = {12, 12, 12, 12, 9, 9, 9, 9, 0};  // then the next cell's black
    for (int y : {0, 7})
        EXPECT_EQ(std::vector<std::uint8_t>(png.rows[static_cast<std::size_t>(y)].begin(),
                                            png.rows[static_cast<std::size_t>(y)].begin() + 9),
                  want);

    ASSERT_EQ(shot({rec, dir_ + "/art.gif", "--frames", "0-1"}), 0) << err_.str();
    int code = 0;
    GifFileType* gif = DGifOpenFileName((dir_ + "/art.gif").c_str(), &code);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    EXPECT_EQ(gif->SWidth, 640);
    EXPECT_EQ(gif->SHeight, 400);
    DGifCloseFile(gif, &code);

    ASSERT_EQ(shot({"--list", rec}), 0) << err_.str();
    EXPECT_NE(out_.str().find("\t50\tdots\n"), std::string::npos) << out_.str();
}

TEST_F(ShotTest, APngRangeWritesOneFilePerFrame)
{
    ASSERT_EQ(shot({rec_, dir_ + "/f-%03d.png", "-f", "1-2"}), 0) << err_.str();
    EXPECT_FALSE(fs::exists(dir_ + "/f-000.png"));
    Png png;
    ASSERT_TRUE(read_png(dir_ + "/f-001.png", png));
    EXPECT_EQ(png.palette[15][0], platform::dac_to_8bit(40));
    ASSERT_TRUE(read_png(dir_ + "/f-002.png", png));
    // 80x50: the 8x8 'A' fills the first 8 lines of the 720x400 picture.
    EXPECT_EQ(png.height, 400);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(png.rows[1][static_cast<std::size_t>(x)],
                  ((platform::vga_font_8x8['A'][1] << x) & 0x80) ? 15 : 1);

    // A zero-padded index as wide as an index gets.
    ASSERT_EQ(shot({rec_, dir_ + "/z%020d.png", "-f", "1-2"}), 0) << err_.str();
    EXPECT_TRUE(fs::exists(dir_ + "/z00000000000000000002.png"));
}

// --place picks the frames of the first visit to a place: a PNG the last of them, a GIF all.
TEST_F(ShotTest, APlacePicksTheFramesShownThere)
{
    ASSERT_EQ(shot({rec_, dir_ + "/p-%d.png", "--place", "menu 1 item 1"}), 0) << err_.str();
    EXPECT_FALSE(fs::exists(dir_ + "/p-1.png"));
    EXPECT_TRUE(fs::exists(dir_ + "/p-2.png"));
    ASSERT_EQ(shot({rec_, dir_ + "/t.png", "--place=title"}), 0) << err_.str();
    Png png;
    ASSERT_TRUE(read_png(dir_ + "/t.png", png));
    EXPECT_EQ(png.palette[15][0], 255);  // frame 0, before the fade step

    EXPECT_EQ(shot({rec_, dir_ + "/r.png", "--place", "roster"}), 2);
    EXPECT_NE(err_.str().find("no frame of the recording is at roster"), std::string::npos) << err_.str();
    EXPECT_EQ(shot({rec_, dir_ + "/r.png", "--place", "menu one"}), 2);
    EXPECT_EQ(shot({rec_, dir_ + "/r.png", "--place", "title", "-f", "0"}), 2);
    EXPECT_FALSE(fs::exists(dir_ + "/r.png"));
}

TEST_F(ShotTest, APngRangeWithoutAPlaceForTheIndexSaysWhy)
{
    struct Case {
        const char* name;
        const char* says;
    } cases[] = {
        {"f.png", "2 frames need an output name with %d, as in shot-%04d.png\n"},
        {"x%d%s.png", "/x%d%s.png, '%s' is not %d (a % of the name itself is written %%)\n"},
        {"y%d-%d.png", "/y%d-%d.png, it has two places for the index, %d and %d\n"},
        {"z%021d.png", "/z%021d.png, '%021d' pads to more than 20 digits, the most an index has\n"},
        {"s%5d.png", "'%5d' would pad with spaces: an index is padded with zeros, as in %05d\n"},
        {"50%.png", "'%.' is not %d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shot({rec_, dir_ + "/" + c.name, "-f", "1-2"}), shot::kExitUsage);
        const std::string said = err_.str();
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir_)) files += e.is_regular_file();
    EXPECT_EQ(files, 0);
}

// %% is a literal % in every output name: one frame, a range and a GIF read it alike, and
// a stray % is refused in each, before anything is written.
TEST_F(ShotTest, PercentSignsAreReadOneWayInEveryOutputName)
{
    struct Case {
        const char* name;
        const char* frames;
        std::vector<const char*> files;  // empty: refused
    } cases[] = {
        {"a%%d.png", "0", {"a%d.png"}},
        {"b%%-%d.png", "1-2", {"b%-1.png", "b%-2.png"}},
        {"c%%-%d.png", "2", {"c%-2.png"}},
        {"d%%.gif", "0-2", {"d%.gif"}},
        {"50%.png", "0", {}},
        {"50%.gif", "0-2", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = dir_ + "/out";
        fs::remove_all(out);
        fs::create_directory(out);
        EXPECT_EQ(shot({rec_, out + "/" + c.name, "-f", c.frames}), c.files.empty() ? shot::kExitUsage : 0)
            << err_.str();
        std::vector<std::string> written;
        for (const auto& e : fs::directory_iterator(out)) written.push_back(e.path().filename());
        std::sort(written.begin(), written.end());
        EXPECT_EQ(written, std::vector<std::string>(c.files.begin(), c.files.end()));
        if (c.files.empty()) {
            EXPECT_NE(err_.str().find("'%.' is not %d"), std::string::npos) << err_.str();
        }
    }
}

// A frame longer than a GIF frame's delay holds (65,535 hundredths) goes on in frames that
// redraw one pixel as it was, so the GIF keeps the whole length: 700 s (a reader resting on
// a screen), and 2^31 hundredths plus a little (ShotTiming.LongFramesKeepTheirWholeLength
// holds 2^31 itself, whose GIF of 32,769 frames takes a minute to check here).
TEST_F(ShotTest, ALongFrameKeepsItsWholeLengthInTheGif)
{
    for (std::int64_t cs : {std::int64_t{70'000}, std::int64_t{200'001}}) {
        SCOPED_TRACE(cs);
        const std::string rec = dir_ + "/long" + std::to_string(cs);
        platform::Recorder recorder;
        std::string error;
        ASSERT_TRUE(recorder.open(rec, error)) << error;
        record(recorder, 0, platform::kVsyncStartNs, 25, 63);
        record(recorder, 1, platform::kVsyncStartNs + cs * 10'000'000, 25, 40);
        recorder.close();
        const std::string gif_path = dir_ + "/long.gif";
        ASSERT_EQ(shot({rec, gif_path, "-f", "0"}), 0) << err_.str();
        Gif gif;
        ASSERT_TRUE(read_gif(gif_path, gif));
        std::int64_t total = 0;
        for (const GifFrame& f : gif.frames) {
            EXPECT_GT(f.delay_cs, 0);
            total += f.delay_cs;
        }
        EXPECT_EQ(total, cs);
        EXPECT_EQ(gif.frames.size(), static_cast<std::size_t>((cs + 65534) / 65535));
        EXPECT_EQ(gif.frames[0].width, 720);
        // The frames after the first redraw one pixel in the same colours.
        EXPECT_EQ(gif.frames.back().width, 1);
        EXPECT_EQ(gif.frames.back().colours, gif.frames[0].colours);
        EXPECT_EQ(gif.canvas[0][0], 1);
        fs::remove_all(rec);
    }
}

TEST_F(ShotTest, AGifIsAPaletteAnimationInVirtualTime)
{
    const std::string gif_path = dir_ + "/all.gif";
    ASSERT_EQ(shot({rec_, gif_path, "--hold", "1500"}), 0) << err_.str();
    Gif gif;
    ASSERT_TRUE(read_gif(gif_path, gif));
    EXPECT_EQ(gif.width, 720);
    EXPECT_EQ(gif.height, 400);
    EXPECT_TRUE(gif.loops);
    // Frame 1 comes 1/70 s after frame 0, too soon for frame 0 to show 2/100 s: frame 0 has
    // them, and frame 1 follows, late by at most 1/100 s but never early.
    ASSERT_EQ(gif.frames.size(), 3u);
    EXPECT_EQ(gif.frames[0].colours.size(), 16u);
    EXPECT_EQ(gif.frames[0].colours[15], (std::array<std::uint8_t, 3>{255, 255, 255}));  // 63 in 8 bits
    EXPECT_EQ(gif.frames[0].delay_cs, 2);
    EXPECT_EQ(gif.frames[1].colours[15], (std::array<std::uint8_t, 3>{162, 162, 162}));  // 40 in 8 bits
    EXPECT_EQ(gif.frames[1].width, 720);  // a new palette: the whole picture
    // From the first frame to 70 frames later, then the hold.
    const int first_delay = static_cast<int>((70 * platform::kFrameNs + 5'000'000) / 10'000'000);
    EXPECT_EQ(gif.frames[0].delay_cs + gif.frames[1].delay_cs, first_delay);
    EXPECT_EQ(gif.frames[2].delay_cs, 150);
    // The 80x50 frame keeps the palette: only its changed rectangle is drawn, and the
    // composed picture is the 8x8 'A' over rows of the old 'A'.
    EXPECT_LT(gif.frames[2].height, 400);
    EXPECT_EQ(gif.canvas[1][2], ((platform::vga_font_8x8['A'][1] << 2) & 0x80) ? 15 : 1);
    EXPECT_EQ(gif.canvas[12][3], 0);

    // A time range: from 1.5 s to 2 s, the 80x50 frame alone (on screen from about 1 s), held 0.5 s.
    ASSERT_EQ(shot({rec_, gif_path, "-t", "1.5-2", "-s", "2", "-a", "4:3"}), 0) << err_.str();
    ASSERT_TRUE(read_gif(gif_path, gif));
    EXPECT_EQ(gif.width, 1440);
    EXPECT_EQ(gif.height, 1080);
    ASSERT_EQ(gif.frames.size(), 1u);
    EXPECT_EQ(gif.frames[0].delay_cs, 50);
}

TEST_F(ShotTest, BadRecordingsAndRangesExitWith2AndWriteNothing)
{
    const std::string png_path = dir_ + "/x.png";
    EXPECT_EQ(shot({dir_ + "/none", png_path}), shot::kExitUsage);
    EXPECT_NE(err_.str().find("cannot read " + dir_ + "/none/frames.tsv"), std::string::npos) << err_.str();

    EXPECT_EQ(shot({rec_, png_path, "-f", "9"}), shot::kExitUsage);
    EXPECT_EQ(err_.str(), "quorv-shot: frame 9 is past the recording's last, 2\n");

    // A screen file cut short.
    fs::resize_file(rec_ + "/000001.bin", 100);
    EXPECT_EQ(shot({rec_, png_path}), shot::kExitUsage);
    EXPECT_NE(err_.str().find("000001.bin"), std::string::npos) << err_.str();
    EXPECT_FALSE(fs::exists(png_path));

    // A directory whose name holds an escape: the message shows it escaped, as one line.
    const std::string odd = dir_ + "/r\x1b]0;x\x07";
    EXPECT_EQ(shot({odd, png_path}), shot::kExitUsage);
    EXPECT_NE(err_.str().find("/r\\x1B]0;x\\x07"), std::string::npos) << err_.str();
    EXPECT_EQ(err_.str().find('\x1b'), std::string::npos);
}

TEST_F(ShotTest, AnOutputThatCannotBeWrittenExitsWith1AndLeavesNothingBehind)
{
    // A directory where the picture should go: the new file cannot take its place.
    fs::create_directory(dir_ + "/taken.png");
    EXPECT_EQ(shot({rec_, dir_ + "/taken.png"}), shot::kExitWrite);
    EXPECT_NE(err_.str().find("taken.png"), std::string::npos) << err_.str();
    EXPECT_TRUE(fs::is_directory(dir_ + "/taken.png"));
    EXPECT_EQ(shot({rec_, dir_ + "/no/such/dir/x.gif"}), shot::kExitWrite);
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir_)) files += e.is_regular_file();
    EXPECT_EQ(files, 0) << "a temporary was left behind";
}

TEST_F(ShotTest, ListNamesWhatEachFrameChanged)
{
    ASSERT_EQ(shot({"--list", rec_}), 0) << err_.str();
    EXPECT_EQ(out_.str(), "index\ttime_s\trows\tchanged\n"
                          "0\t0.013092\t25\tfirst\n"
                          "1\t0.027359\t25\tpalette\n"
                          "2\t1.011843\t50\trows\n");
}

}  // namespace
