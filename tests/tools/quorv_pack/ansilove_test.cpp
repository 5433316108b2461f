// SPDX-License-Identifier: BSD-2-Clause
// The .ans loader against an independent renderer: ansilove draws each fixture straight from
// its escape codes, and draws our converted rows from a .bin; the two pictures must be the
// same pixel for pixel, and so the same height.
//
// The fixtures (tests/tools/fixtures/*.ans) keep to what ansilove and ANSI.SYS agree on:
// ansilove ignores SGR 22, 25, 39 and 49, erase in line and partial erase in display, and it
// advances a tab by 8 columns wherever it stands and ignores CR.  So the fixtures use those
// only where the outcome is the same (tabs from a tab stop, CR only before LF, erases over
// unwritten black cells); the table tests cover them in full.
//
// Blink needs care.  Without iCE colours ansilove's .ans renderer simply does not show blink,
// but its .bin renderer folds only backgrounds 9-15 back to 0-7 and draws attribute 80h-8Fh
// on dark grey instead of black.  A still picture cannot show blinking anyway, so bit 7 is
// cleared in the copy given to ansilove, and the blinking cells are checked here directly.
#include <gtest/gtest.h>

#include "formats/formats.h"
#include "png_pixels.h"
#include "test_support.h"
#include "tools/quorv_pack/ans_loader.h"

namespace {

struct Fixture {
    const char* file;
    std::size_t rows;    // the art's own length
    int blinking_cells;  // cells with attribute bit 7
};

// clang-format off
const Fixture kFixtures[] = {
    // file            rows  blinking
    { "colours.ans",   11,   0  },   // every colour pair, bold, reverse, COMNT and SAUCE
    { "cursor.ans",    12,   0  },   // positioning, save/restore, tabs, erase, private modes
    { "wrap.ans",      9,    28 },   // wrap at 80, a full line then CR LF, bare LF, blink
};
// clang-format on

std::string fixture_path(const char* name) { return std::string(QUORV_PACK_FIXTURES) + "/" + name; }

void PrintTo(const Fixture& f, std::ostream* os) { *os << f.file; }

class AgainstAnsilove : public testing::TestWithParam<Fixture> {};

TEST_P(AgainstAnsilove, SamePicture)
{
    const Fixture& f = GetParam();
    std::string ansilove = packtest::find_on_path("ansilove");
    ASSERT_FALSE(ansilove.empty())
        << "ansilove is not on PATH; install the ansilove package to run this test";

    std::string source = fixture_path(f.file);
    pack::Loaded l = pack::load_ans(packtest::read_bytes(source), source);
    ASSERT_TRUE(l.ok) << pack::describe(l.problem);
    EXPECT_EQ(l.rows.size(), f.rows);

    int blinking = 0;
    for (pack::Row& row : l.rows)
        for (int c = 0; c < pack::kColumns; ++c)
            if (row[c * 2 + 1] & 0x80) {
                ++blinking;
                row[c * 2 + 1] &= 0x7F;
            }
    EXPECT_EQ(blinking, f.blinking_cells);

    packtest::ScratchDir dir;
    std::string bin = dir.file("rows.bin");
    packtest::write_bytes(bin, packtest::flatten(l.rows));
    ASSERT_EQ(packtest::run_program(ansilove, {"-c", "80", bin, "-o", dir.file("ours.png")}), 0);
    ASSERT_EQ(packtest::run_program(ansilove, {source, "-o", dir.file("theirs.png")}), 0);

    pngtest::Image ours, theirs;
    std::string why;
    ASSERT_TRUE(pngtest::decode_png(packtest::read_bytes(dir.file("ours.png")), ours, why)) << why;
    ASSERT_TRUE(pngtest::decode_png(packtest::read_bytes(dir.file("theirs.png")), theirs, why)) << why;
    ASSERT_EQ(ours.width, theirs.width);
    ASSERT_EQ(ours.height, theirs.height)
        << "in rows of 16 pixels: " << ours.height / 16 << " against " << theirs.height / 16;
    for (std::size_t i = 0; i < ours.rgb.size(); ++i)
        if (ours.rgb[i] != theirs.rgb[i]) {
            std::size_t x = i % ours.width, y = i / ours.width;
            FAIL() << "first difference in cell row " << y / 16 + 1 << ", column " << x / 8 + 1;
        }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, AgainstAnsilove, testing::ValuesIn(kFixtures),
                         [](const testing::TestParamInfo<Fixture>& info) {
                             std::string n = info.param.file;
                             return n.substr(0, n.find('.'));
                         });

// Pieces against the pictures icy_engine draws of them (tests/formats/fixtures/goldens.md):
// our cells drawn by ansilove from a .bin are the picture, pixel for pixel.  The picture is
// the 80x25 screen the piece ends on, so a piece that scrolled is held to its last 25 rows.
struct Golden {
    const char* file;
    int rows;  // the piece's own length
};

// clang-format off
const Golden kGoldens[] = {
    // file              rows
    { "parrot2.avt",     23 },
    { "wild1.avt",       23 },
    { "issue_158.ans",   26 },  // CR LF on row 25 scrolls; a menu is then placed over it
};
// clang-format on

void PrintTo(const Golden& g, std::ostream* os) { *os << g.file; }

class AgainstIcy : public testing::TestWithParam<Golden> {};

TEST_P(AgainstIcy, ScreenIsThePicture)
{
    const Golden& g = GetParam();
    std::string ansilove = packtest::find_on_path("ansilove");
    ASSERT_FALSE(ansilove.empty())
        << "ansilove is not on PATH; install the ansilove package to run this test";

    std::string source = std::string(QUORV_FORMATS_FIXTURES) + "/icy/" + g.file;
    formats::Loaded l = formats::load(packtest::read_bytes(source), g.file);
    ASSERT_TRUE(l.ok) << l.problem.message;
    ASSERT_EQ(l.canvas.width, 80);
    ASSERT_EQ(l.canvas.height, g.rows);
    int first = std::max(0, g.rows - 25);
    std::vector<std::uint8_t> screen(l.canvas.cells.begin() + first * 160, l.canvas.cells.end());
    for (std::size_t i = 1; i < screen.size(); i += 2) screen[i] &= 0x7F;  // blink shown lit

    packtest::ScratchDir dir;
    packtest::write_bytes(dir.file("screen.bin"), screen);
    ASSERT_EQ(
        packtest::run_program(ansilove, {"-c", "80", dir.file("screen.bin"), "-o", dir.file("ours.png")}), 0);
    std::string png = source.substr(0, source.rfind('.')) + ".png";
    pngtest::Image ours, icy;
    std::string why;
    ASSERT_TRUE(pngtest::decode_png(packtest::read_bytes(dir.file("ours.png")), ours, why)) << why;
    ASSERT_TRUE(pngtest::decode_png(packtest::read_bytes(png), icy, why)) << why;
    ASSERT_EQ(ours.width, icy.width);
    ASSERT_LE(ours.height, icy.height);  // the picture is a whole screen; the rows past ours are black
    for (std::size_t i = 0; i < icy.rgb.size(); ++i) {
        std::uint32_t mine = i < ours.rgb.size() ? ours.rgb[i] : 0;
        if (mine != icy.rgb[i]) {
            std::size_t x = i % icy.width, y = i / icy.width;
            FAIL() << "first difference in screen row " << y / 16 + 1 << ", column " << x / 8 + 1;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pieces, AgainstIcy, testing::ValuesIn(kGoldens),
                         [](const testing::TestParamInfo<Golden>& info) {
                             std::string n = info.param.file;
                             return n.substr(0, n.find('.'));
                         });

// The comparison is only as good as the decoder under it: a decoder that lost the picture
// would find any two pictures equal.  So: known cells, known colours.
TEST(AnsiloveDecoding, ShowsTheColoursOfKnownCells)
{
    std::string ansilove = packtest::find_on_path("ansilove");
    ASSERT_FALSE(ansilove.empty())
        << "ansilove is not on PATH; install the ansilove package to run this test";
    pack::Row row = pack::blank_row();
    row[0] = 0xDB;  // full block in bright white
    row[1] = 0x0F;
    row[2] = ' ';  // space on red
    row[3] = 0x40;
    row[158] = 0xDB;  // full block in blue, last column
    row[159] = 0x01;
    packtest::ScratchDir dir;
    packtest::write_bytes(dir.file("cells.bin"), packtest::flatten({row, pack::blank_row()}));
    ASSERT_EQ(
        packtest::run_program(ansilove, {"-c", "80", dir.file("cells.bin"), "-o", dir.file("cells.png")}), 0);
    pngtest::Image img;
    std::string why;
    ASSERT_TRUE(pngtest::decode_png(packtest::read_bytes(dir.file("cells.png")), img, why)) << why;
    ASSERT_EQ(img.width, 640u);
    ASSERT_EQ(img.height, 32u);
    auto px = [&](std::uint32_t x, std::uint32_t y) { return img.rgb[y * img.width + x]; };
    EXPECT_EQ(px(3, 7), 0xFFFFFFu);
    EXPECT_EQ(px(8 + 3, 7), 0xAA0000u);
    EXPECT_EQ(px(639, 15), 0x0000AAu);
    EXPECT_EQ(px(100, 20), 0x000000u);
}

}  // namespace
