// SPDX-License-Identifier: BSD-2-Clause
// quorv-shot drawing art: the VGA's pixel rules on single cells, picture sizes, the cap, and
// several sources in one run.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "formats/formats.h"
#include "formats/sauce.h"
#include "platform/picture/vga_font.h"
#include "tools/quorv_shot/art_picture.h"
#include "tools/quorv_shot/cli.h"
#include "tools/quorv_shot/code_pages.h"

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

// The rows of dots of a picture of one cell drawn 8 pixels wide in colour 7 on 0.
std::vector<std::uint8_t> glyph_rows(const shot::ArtPicture& p)
{
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(p.height), 0);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < 8; ++x)
            if (p.indices[static_cast<std::size_t>(y) * p.width + x] == 7)
                rows[y] |= static_cast<std::uint8_t>(0x80 >> x);
    return rows;
}

// An ANSI piece whose SAUCE record names `font` (and 9-pixel letter spacing, which an Amiga
// font ignores).
std::string sauce_piece(const std::string& text, const std::string& font)
{
    formats::Sauce s;
    s.data_type = static_cast<std::uint8_t>(formats::SauceData::character);
    s.file_type = static_cast<std::uint8_t>(formats::CharacterType::ansi);
    s.tinfo[0] = static_cast<std::uint16_t>(text.size());
    s.tinfo[1] = 1;
    s.flags = 2 << 1;
    s.font = font;
    std::vector<std::uint8_t> rec = formats::write_sauce(s, static_cast<std::uint32_t>(text.size()));
    return text + std::string(rec.begin(), rec.end());
}

// Every Amiga font name SAUCE knows draws with Topaz 1 (the others as the nearest, said so),
// cell for cell from its Latin-1 glyphs, 8 pixels wide; a build without the font says it drew
// IBM VGA instead.
TEST(ArtPicture, AmigaFontNamesDrawWithTopaz)
{
    const std::string text = "A\xE9g\xDF\xC4";  // A, e acute, g, sharp s, A diaeresis in ISO 8859-1
    const char* const names[] = {"Amiga Topaz 1",      "Amiga Topaz 1+",   "Amiga Topaz 2",
                                 "Amiga Topaz 2+",     "Amiga P0T-NOoDLE", "Amiga MicroKnight",
                                 "Amiga MicroKnight+", "Amiga mOsOul"};
    for (const char* name : names) {
        std::string bytes = sauce_piece(text, name);
        formats::Loaded l = formats::load(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), "piece.ans");
        ASSERT_TRUE(l.ok) << name;
        ASSERT_EQ(l.canvas.width, 5) << name;
        shot::ArtPicture p;
        std::string why;
        ASSERT_TRUE(shot::draw_art(l.canvas, {}, p, why)) << name;
#ifdef QUORV_AMIGA_FONT
        EXPECT_EQ(p.font.id, formats::FontId::amiga_topaz) << name;
        EXPECT_EQ(p.font.name, "Amiga Topaz 1") << name;
        EXPECT_EQ(p.font.substituted,
                  std::string(name) == "Amiga Topaz 1"
                      ? ""
                      : "'" + std::string(name) + "': drawn with Amiga Topaz 1, the nearest font here");
        ASSERT_EQ(p.width, 5 * 8) << name;
        ASSERT_EQ(p.height, 16) << name;
        for (int col = 0; col < 5; ++col)
            for (int y = 0; y < 16; ++y) {
                std::uint8_t row = 0;
                for (int x = 0; x < 8; ++x)
                    if (p.indices[static_cast<std::size_t>(y) * p.width + col * 8 + x] == 7)
                        row |= static_cast<std::uint8_t>(0x80 >> x);
                ASSERT_EQ(row, platform::amiga_font_8x16[static_cast<std::uint8_t>(text[col])][y])
                    << name << ", cell " << col << ", line " << y;
            }
#else
        EXPECT_EQ(p.font.id, formats::FontId::vga_8x16) << name;
        EXPECT_EQ(p.font.substituted, "'" + std::string(name) +
                                          "': no Amiga font in this build (fonts-amiga), drawn with IBM VGA");
#endif
    }
#ifdef QUORV_AMIGA_FONT
    // The table is the Kickstart 1.x Topaz at twice its height, indexed by Latin-1: its A dot
    // for dot, and E9h an e acute, not CP437's theta.
    const std::uint8_t topaz_a[8] = {0x18, 0x3C, 0x3C, 0x66, 0x7E, 0xC3, 0xC3, 0x00};
    for (int y = 0; y < 16; ++y) EXPECT_EQ(platform::amiga_font_8x16['A'][y], topaz_a[y / 2]) << y;
    EXPECT_NE(std::memcmp(platform::amiga_font_8x16[0xE9], platform::vga_font_8x16[0xE9], 16), 0);

    // Asked for 9 pixels, the ninth column stays background: C4h is a letter here, not a line.
    shot::ArtLook look;
    look.font = "Amiga Topaz 1";
    look.letter_spacing = 9;
    shot::ArtPicture p;
    std::string why;
    ASSERT_TRUE(shot::draw_art(one_cell(0xC4, 0x07), look, p, why));
    ASSERT_EQ(p.width, 9);
    for (int y = 0; y < 16; ++y) EXPECT_EQ(p.indices[static_cast<std::size_t>(y) * 9 + 8], 0) << y;
#endif
}

// A code page at each of the IBM fonts' heights: a character CP437 lacks takes the console
// font's glyph of that height, one it has takes IBM's glyph of it at that height.
TEST(ArtPicture, CodePagesAtEveryFontHeight)
{
    const shot::CodePage* page[1000] = {};
    for (int i = 0; i < shot::code_page_count; ++i)
        if (shot::code_pages[i].number > 0 && shot::code_pages[i].number < 1000)
            page[shot::code_pages[i].number] = &shot::code_pages[i];
    if (!page[866]) GTEST_SKIP() << "built without the console-setup fonts";
    struct Case {
        const char* font;
        int page, size, height;
        std::uint8_t ch;
        int cp437;          // the CP437 code of its character, or -1 where CP437 has none
        const char* fonts;  // the console font --info names
    };
    const Case cases[] = {
        {"IBM VGA50 866", 866, 2, 8, 0x80, -1, "Uni2-VGA8"},    // Cyrillic A, not C cedilla
        {"IBM EGA43 737", 737, 2, 8, 0x80, -1, "Uni2-VGA8"},    // Greek capital alpha
        {"IBM EGA 852", 852, 1, 14, 0xA5, -1, "Uni2-VGA14"},    // a ogonek, not N tilde
        {"IBM EGA 862", 862, 1, 14, 0x80, -1, "Hebrew-VGA14"},  // alef
        {"IBM VGA 855", 855, 0, 16, 0x80, -1, "Uni2-VGA16"},    // Serbian dje
        {"IBM EGA 866", 866, 1, 14, 0xB0, 0xB0, nullptr},       // the light shade of CP437
        {"IBM VGA50 850", 850, 2, 8, 0xBD, 0x9B, nullptr},      // the cent sign, at 9Bh in CP437
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font + std::string(" ") + std::to_string(c.ch));
        ASSERT_NE(page[c.page], nullptr);
        shot::ArtLook look;
        look.font = c.font;
        look.letter_spacing = 8;
        shot::ArtPicture p, cp437;
        std::string why;
        ASSERT_TRUE(shot::draw_art(one_cell(c.ch, 0x07), look, p, why));
        ASSERT_EQ(p.height, c.height);
        std::vector<std::uint8_t> rows = glyph_rows(p);
        const shot::CodePageFont& s = page[c.page]->sizes[c.size];
        const std::uint8_t* ibm = c.height == 16   ? platform::vga_font_8x16[0]
                                  : c.height == 14 ? platform::vga_font_8x14[0]
                                                   : platform::vga_font_8x8[0];
        if (c.cp437 < 0) {
            ASSERT_EQ(s.cp437[c.ch], -1);
            EXPECT_EQ(rows, std::vector<std::uint8_t>(s.glyphs + c.ch * c.height,
                                                      s.glyphs + (c.ch + 1) * c.height));
            EXPECT_NE(rows, std::vector<std::uint8_t>(ibm + c.ch * c.height, ibm + (c.ch + 1) * c.height));
            EXPECT_NE(p.font.substituted.find(std::string(" from the console font ") + c.fonts),
                      std::string::npos)
                << p.font.substituted;
        } else {
            EXPECT_EQ(s.cp437[c.ch], c.cp437);
            EXPECT_EQ(rows,
                      std::vector<std::uint8_t>(ibm + c.cp437 * c.height, ibm + (c.cp437 + 1) * c.height));
        }
        EXPECT_EQ(p.font.substituted.rfind(
                      "code page " + std::to_string(c.page) + ": IBM's glyphs where CP437 has them", 0),
                  0u)
            << p.font.substituted;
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

// A code page other than 437: IBM's glyph where CP437 has the character (866's B0h is CP437's
// shade), a console font's where it does not (866's 80h is Cyrillic A, not CP437's C cedilla).
TEST(ArtPicture, CodePagesTakeIbmGlyphsWhereCp437HasThem)
{
    bool have_866 = false;
    for (int i = 0; i < shot::code_page_count; ++i) have_866 = have_866 || shot::code_pages[i].number == 866;
    if (!have_866) GTEST_SKIP() << "built without the console-setup fonts";
    auto draw = [](std::uint8_t ch, const std::string& font, std::string& note) {
        shot::ArtLook look;
        look.font = font;
        shot::ArtPicture p;
        std::string why;
        EXPECT_TRUE(shot::draw_art(one_cell(ch, 0x07), look, p, why));
        note = p.font.substituted;
        return p.indices;
    };
    std::string note, ignored;
    EXPECT_EQ(draw(0xB0, "IBM VGA 866", note), draw(0xB0, "IBM VGA", ignored));
    EXPECT_NE(draw(0x80, "IBM VGA 866", note), draw(0x80, "IBM VGA", ignored));
    EXPECT_EQ(note.rfind("code page 866: IBM's glyphs where CP437 has them, ", 0), 0u) << note;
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

    EXPECT_EQ(run({"--info", "--font", "IBM VGA 872", a, (dir / "x.png").string()}), 0) << err.str();
    EXPECT_NE(out.str().find("font IBM VGA (for code page 872: drawn with CP437's glyphs"), std::string::npos)
        << out.str();
    EXPECT_EQ(run({"--info", "--font", "IBM VGA50 720", a, (dir / "x.png").string()}), 0) << err.str();
    EXPECT_NE(out.str().find("font IBM VGA50 (for code page 720: drawn with CP437's glyphs"),
              std::string::npos)
        << out.str();

    // --info names the Amiga font a SAUCE record asks for, and what was drawn for it.
    std::string amiga = file("amiga.ans", sauce_piece("hi", "Amiga MicroKnight"));
    EXPECT_EQ(run({"--info", amiga, (dir / "amiga.png").string()}), 0) << err.str();
#ifdef QUORV_AMIGA_FONT
    EXPECT_NE(
        out.str().find("font Amiga Topaz 1 (for 'Amiga MicroKnight': drawn with Amiga Topaz 1, the nearest "
                       "font here), letter spacing 8"),
        std::string::npos)
        << out.str();
#else
    EXPECT_NE(out.str().find("font IBM VGA (for 'Amiga MicroKnight': no Amiga font in this build"),
              std::string::npos)
        << out.str();
#endif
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
