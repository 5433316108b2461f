// SPDX-License-Identifier: BSD-2-Clause
// quorv-shot drawing art: the VGA's pixel rules on single cells, picture sizes, the cap, and
// several sources in one run.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "formats/formats.h"
#include "platform/picture/vga_font.h"
#include "tools/quorv_shot/art_picture.h"
#include "tools/quorv_shot/cli.h"

namespace fs = std::filesystem;

namespace {

formats::Canvas one_cell(std::uint8_t ch, std::uint8_t attr)
{
    formats::Canvas c;
    c.width = 1;
    c.height = 1;
    c.cells = {ch, attr};
    return c;
}

// The first scan line of the VGA 8x16 glyph `ch` that has its rightmost dot set.
int line_with_last_dot(std::uint8_t ch)
{
    for (int y = 0; y < 16; ++y)
        if (platform::vga_font_8x16[ch][y] & 1) return y;
    return -1;
}

struct CellCase {
    const char* name;
    std::uint8_t ch, attr;
    bool ice;
    int x, y;      // the pixel checked
    int expected;  // its colour number
};

TEST(ArtPicture, CellsFollowTheVgasRules)
{
    const int dash = line_with_last_dot(0xC4), bar = line_with_last_dot(0xB3);
    ASSERT_GE(dash, 0);
    const CellCase cases[] = {
        {"the ninth column repeats the eighth for C0h-DFh", 0xC4, 0x1E, false, 8, dash, 0xE},
        {"the ninth column is background elsewhere", 0xB3, 0x1E, false, 8, bar < 0 ? 0 : bar, 0x1},
        {"bit 7 without iCE is blink, shown: a dark background", 0x20, 0xC7, false, 0, 0, 0x4},
        {"bit 7 with iCE is a bright background", 0x20, 0xC7, true, 0, 0, 0xC},
        {"a full block is all foreground", 0xDB, 0x4A, false, 3, 7, 0xA},
    };
    for (const CellCase& c : cases) {
        shot::ArtLook look;
        look.ice = c.ice;
        shot::ArtPicture p;
        std::string why;
        ASSERT_TRUE(shot::draw_art(one_cell(c.ch, c.attr), look, p, why)) << c.name;
        ASSERT_EQ(p.width, 9) << c.name;
        EXPECT_EQ(p.indices[static_cast<std::size_t>(c.y) * 9 + c.x], c.expected) << c.name;
    }
}

// A 512-glyph font: the foreground's bright bit picks the second half, and only 8 colours.
TEST(ArtPicture, A512GlyphFontTakesTheBrightBitForTheSecondHalf)
{
    formats::Canvas c = one_cell('A', 0x0F);
    c.font = formats::Font{2, 512, std::vector<std::uint8_t>(1024, 0)};
    c.font->bits[(256 + 'A') * 2] = 0x80;  // top-left dot of the second half's A
    shot::ArtPicture p;
    std::string why;
    ASSERT_TRUE(shot::draw_art(c, {}, p, why));
    EXPECT_EQ(p.font.id, formats::FontId::own);
    ASSERT_EQ(p.width, 8);
    EXPECT_EQ(p.indices[0], 7);  // colour 0Fh less its bright bit
    EXPECT_EQ(p.indices[1], 0);
}

TEST(ArtPicture, SizesAndTheCap)
{
    formats::Canvas screen;
    screen.width = 80;
    screen.height = 25;
    screen.cells.assign(80 * 25 * 2, 0x20);
    struct Size {
        int spacing, scale;
        shot::Aspect aspect;
        int w, h;
    };
    for (const Size& s :
         {Size{9, 1, shot::Aspect::square, 720, 400}, Size{9, 1, shot::Aspect::four_three, 720, 540},
          Size{8, 1, shot::Aspect::four_three, 640, 480}, Size{8, 2, shot::Aspect::square, 1280, 800}}) {
        shot::ArtLook look;
        look.letter_spacing = s.spacing;
        look.scale = s.scale;
        look.aspect = s.aspect;
        shot::ArtPicture p;
        std::string why;
        ASSERT_TRUE(shot::draw_art(screen, look, p, why));
        EXPECT_EQ(p.width, s.w);
        EXPECT_EQ(p.height, s.h);
    }
    formats::Canvas huge;
    huge.width = 4096;
    huge.height = 4096;
    huge.cells.assign(static_cast<std::size_t>(4096) * 4096 * 2, 0x20);
    shot::ArtPicture p;
    std::string why;
    EXPECT_FALSE(shot::draw_art(huge, {}, p, why));
    EXPECT_EQ(why, "the picture would be 36864x65536 pixels, past the cap of 268435456");
}

class ArtRun : public testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("quorv-art-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string file(const std::string& name, const std::string& bytes)
    {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    }
    int run(std::vector<std::string> args)
    {
        out.str("");
        err.str("");
        return shot::run_quorv_shot(args, out, err);
    }
    fs::path dir;
    std::ostringstream out, err;
};

// Several sources in one run, each to its own name; a bad one is named and the rest drawn,
// and two sources that would write one file do not.
TEST_F(ArtRun, SeveralSourcesToAPattern)
{
    std::string a = file("a.ans", "\x1b[1;31mred"), b = file("b.CIA", "plain"), bad = file("c.xb", "nope");
    fs::create_directories(dir / "other");
    std::string clash = file("other/a.ans", "again");
    std::string pattern = (dir / "%n.png").string();
    EXPECT_EQ(run({a, b, bad, clash, pattern}), 1);
    EXPECT_TRUE(fs::exists(dir / "a.ans.png"));
    EXPECT_TRUE(fs::exists(dir / "b.CIA.png"));
    EXPECT_FALSE(fs::exists(dir / "c.xb.png"));
    EXPECT_NE(err.str().find("c.xb: byte 0 (0x0): no XBin header"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("other/a.ans: " + (dir / "a.ans.png").string() +
                             " is another source's picture already"),
              std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("2 of 4 sources failed"), std::string::npos) << err.str();

    EXPECT_EQ(run({a, b, (dir / "one.png").string()}), 2);
    EXPECT_NE(err.str().find("2 sources need an output name with %n"), std::string::npos) << err.str();

    EXPECT_EQ(run({"--info", "--font", "IBM VGA 866", a, (dir / "x.png").string()}), 0) << err.str();
    EXPECT_NE(out.str().find("font IBM VGA (for code page 866: drawn with CP437's glyphs"), std::string::npos)
        << out.str();
}

// An ANSImation plays at the modem's pace: at 800 baud, 100 bytes a second, 10 a frame, so
// the X shows for two frames before the clear screen and the Y; a cell format does not play.
TEST_F(ArtRun, AnAnsimationPlaysAtItsBaudRate)
{
    std::string anim = file("anim.ans", "X" + std::string(19, ' ') + "\x1b[2JY");
    std::string gif = (dir / "anim.gif").string();
    ASSERT_EQ(run({"--baud", "800", "--hold", "500", anim, gif}), 0) << err.str();
    int error = 0;
    GifFileType* g = DGifOpenFileName(gif.c_str(), &error);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(DGifSlurp(g), GIF_OK);
    EXPECT_EQ(g->SWidth, 720);
    EXPECT_EQ(g->SHeight, 400);
    ASSERT_EQ(g->ImageCount, 2);  // X (twice over, one picture), then Y
    std::vector<int> delays;
    for (int i = 0; i < g->ImageCount; ++i) {
        GraphicsControlBlock gcb;
        DGifSavedExtensionToGCB(g, i, &gcb);
        delays.push_back(gcb.DelayTime);
    }
    EXPECT_EQ(delays, (std::vector<int>{20, 50}));
    DGifCloseFile(g, &error);

    std::string bin = file("cells.bin", std::string(320, 'x'));
    EXPECT_EQ(run({bin, (dir / "cells.gif").string()}), 1);
    EXPECT_NE(err.str().find("only ANSI, Avatar and PCBoard files play"), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(dir / "cells.gif"));
}

}  // namespace
