// SPDX-License-Identifier: BSD-2-Clause
// The terminal renderer, read back through libvterm: the picture in each colour mode and
// view, what a change costs on the wire, the cursor moves chosen, and that no screen byte
// ever goes out as a control character.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/pc/cp437.h"
#include "platform/pc/dac.h"
#include "platform/terminal/term_render.h"
#include "screen_check.h"
#include "vterm_screen.h"

namespace platform {

void PrintTo(ColourMode m, std::ostream* os)
{
    *os << (m == ColourMode::kTrueColour ? "24-bit" : m == ColourMode::k256 ? "256 colours" : "16 colours");
}

namespace {

using quorv_test::FrameData;
using quorv_test::VtScreen;

// The bytes a renderer wrote, taken apart: the glyphs it printed and the control sequences.
struct Wire {
    std::u32string printed;
    std::vector<std::string> sequences;  // each CSI, or "\r" / "\n"
    std::string error;                   // a control byte outside the renderer's own sequences
    int moves() const
    {
        int n = 0;
        for (const std::string& s : sequences) {
            char f = s.back();
            if (s == "\r" || s == "\n" || f == 'H' || f == 'G' || f == 'C' || f == 'D' || f == 'A' ||
                f == 'B')
                ++n;
        }
        return n;
    }
};

Wire take_apart(const std::string& out)
{
    Wire w;
    for (std::size_t i = 0; i < out.size() && w.error.empty();) {
        auto b = static_cast<std::uint8_t>(out[i]);
        if (b == 0x1B && i + 1 < out.size() && out[i + 1] == 'M') {
            w.sequences.push_back("\x1bM");  // reverse index
            i += 2;
        } else if (b == 0x1B && out.compare(i, 3, "\x1b]P") == 0 && i + 10 <= out.size()) {
            w.sequences.push_back(out.substr(i, 10));  // the Linux console's palette
            i += 10;
        } else if (b == 0x1B && i + 1 < out.size() && out[i + 1] == ']') {
            std::size_t end = out.find("\x1b\\", i);
            if (end == std::string::npos) {
                w.error = "an OSC string that never ends at byte " + std::to_string(i);
                break;
            }
            w.sequences.push_back(out.substr(i, end + 2 - i));
            i = end + 2;
        } else if (b == 0x1B) {
            if (i + 1 >= out.size() || out[i + 1] != '[') {
                w.error = "Esc not starting a CSI at byte " + std::to_string(i);
                break;
            }
            std::size_t j = i + 2;
            while (j < out.size() && ((out[j] >= '0' && out[j] <= '9') || out[j] == ';' || out[j] == '?'))
                ++j;
            if (j >= out.size() || std::string("mHGCDABJKhlrP@").find(out[j]) == std::string::npos) {
                w.error = "unexpected control sequence at byte " + std::to_string(i);
                break;
            }
            w.sequences.push_back(out.substr(i, j + 1 - i));
            i = j + 1;
        } else if (b == '\r' || b == '\n') {
            w.sequences.emplace_back(1, static_cast<char>(b));
            ++i;
        } else if (b < 0x20 || b == 0x7F) {
            w.error = "control byte " + std::to_string(b) + " at byte " + std::to_string(i);
        } else {
            int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            char32_t c = len == 1 ? b : b & (0x7F >> len);
            for (int k = 1; k < len; ++k)
                c = (c << 6) | (static_cast<std::uint8_t>(out[i + static_cast<std::size_t>(k)]) & 0x3F);
            if (c >= 0x80 && c < 0xA0)
                w.error = "C1 control " + std::to_string(c) + " at byte " + std::to_string(i);
            w.printed += c;
            i += static_cast<std::size_t>(len);
        }
    }
    return w;
}

class RenderTest : public testing::Test {
protected:
    RenderTest() { quorv_test::set_default_palette(f.palette); }

    void use(ColourMode mode, int cols = 80, int rows = 25)
    {
        r.set_mode(mode);
        r.set_size(cols, rows);
        vt = std::make_unique<VtScreen>(rows, cols);
    }

    std::string render()
    {
        std::string out;
        r.render(f, out);
        vt->feed(out);
        return out;
    }

    // A screen with something of everything: every colour on every background, blanks in
    // all their forms, ink the colour of its background, blinking text, box drawing.
    void fill_varied()
    {
        for (int y = 0; y < f.rows; ++y)
            for (int x = 0; x < 80; ++x)
                f.set(y, x, static_cast<std::uint8_t>(0x20 + (x + y * 7) % 0xE0),
                      static_cast<std::uint8_t>((x * 3 + y * 16) & 0xFF));
        f.text(0, 0, "plain grey", 0x07);
        f.set(1, 0, 0x00, 0x1E);
        f.set(1, 1, 0xFF, 0x2F);
        f.set(1, 2, 'A', 0x33);
        f.text(2, 0, "\xC9\xCD\xBB\xDB\xB0\xB1\xB2\xDC\xDF", 0x4E);
        f.text(3, 0, "blink", 0x8F);
    }

    TermRenderer r;
    std::unique_ptr<VtScreen> vt = std::make_unique<VtScreen>(25, 80);
    FrameData f;
};

class RenderModeTest : public RenderTest, public testing::WithParamInterface<ColourMode> {};

std::string mode_name(const testing::TestParamInfo<ColourMode>& info)
{
    return info.param == ColourMode::kTrueColour ? "truecolour"
           : info.param == ColourMode::k256      ? "colours256"
                                                 : "colours16";
}

INSTANTIATE_TEST_SUITE_P(Modes, RenderModeTest,
                         testing::Values(ColourMode::kTrueColour, ColourMode::k256, ColourMode::k16),
                         mode_name);

TEST_P(RenderModeTest, ShowsTheScreenCellForCell)
{
    use(GetParam());
    fill_varied();
    render();
    EXPECT_EQ(quorv_test::check_direct(vt->grid(), f, GetParam()), "");
    f.blink_shown = false;
    render();
    EXPECT_EQ(quorv_test::check_direct(vt->grid(), f, GetParam()), "");
}

// 256 screens' worth of cells: every byte value in every attribute.  Each page must arrive
// glyph for glyph, and the only control bytes on the wire are the renderer's own.
TEST_P(RenderModeTest, EveryByteInEveryAttributeArrivesAsAGlyph)
{
    use(GetParam());
    int cell = 0;
    while (cell < 65536) {
        for (int i = 0; i < 2000; ++i, ++cell)
            f.set(i / 80, i % 80, static_cast<std::uint8_t>(cell & 0xFF),
                  static_cast<std::uint8_t>((cell >> 8) & 0xFF));
        std::string out = render();
        Wire w = take_apart(out);
        ASSERT_EQ(w.error, "") << "page ending at cell " << cell;
        ASSERT_EQ(quorv_test::check_direct(vt->grid(), f, GetParam()), "") << "page ending at cell " << cell;
    }
}

TEST_F(RenderTest, HalfBlockViewPutsTwoRowsInOne)
{
    use(ColourMode::kTrueColour, 80, 13);
    f.set(0, 0, 0xDB, 0x1F);  // full block: all white
    f.set(1, 0, ' ', 0x40);   // blank: all red
    f.set(0, 1, 0xB0, 0x0F);  // light shade: a quarter of white on black
    f.set(1, 1, 0xB0, 0x0F);
    f.set(24, 0, 0xDB, 0x0E);  // the last row's lower half is the surround
    render();
    quorv_test::VtCell top = vt->cell(0, 0);
    EXPECT_EQ(top.ch, U'\u2580');
    EXPECT_EQ(top.fg, (quorv_test::VtColour{quorv_test::VtColour::kRgb, 0xFFFFFF}));
    EXPECT_EQ(top.bg, (quorv_test::VtColour{quorv_test::VtColour::kRgb, 0xAA0000}));
    quorv_test::VtCell shade = vt->cell(0, 1);
    EXPECT_EQ(shade.ch, U' ');
    EXPECT_EQ(shade.bg, (quorv_test::VtColour{quorv_test::VtColour::kRgb, 0x404040}));
    quorv_test::VtCell last = vt->cell(12, 0);
    EXPECT_EQ(last.ch, U'\u2580');
    EXPECT_EQ(last.fg, (quorv_test::VtColour{quorv_test::VtColour::kRgb, 0xFFFF55}));
    EXPECT_EQ(last.bg, (quorv_test::VtColour{quorv_test::VtColour::kRgb, 0x000000}));
}

// Where the screen goes in terminals of each size, and how: whole where the terminal has the
// rows, centred in a black surround where it has more, as half blocks (two rows in one)
// where it has fewer; a terminal resized later shows it the new way.
struct LayoutCase {
    const char* name;
    int screen_rows;  // 25, or the tall screen's 50
    ColourMode mode;
    enum View { kWhole, kHalfBlocks };
    struct Size {
        int cols, rows;
        View view;
    };
    std::vector<Size> sizes;  // the terminal's size at first, then each size it is resized to
    char32_t last_row_glyph;  // what the terminal's last row starts with, where it matters; 0: anything
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class LayoutTest : public RenderTest, public testing::WithParamInterface<LayoutCase> {};

const LayoutCase kLayouts[] = {
    {"HalfBlocksIn80x20_truecolour", 25, ColourMode::kTrueColour, {{80, 20, LayoutCase::kHalfBlocks}}, 0},
    {"HalfBlocksIn80x20_colours256", 25, ColourMode::k256, {{80, 20, LayoutCase::kHalfBlocks}}, 0},
    {"HalfBlocksIn80x20_colours16", 25, ColourMode::k16, {{80, 20, LayoutCase::kHalfBlocks}}, 0},
    {"CentredInABlackSurround", 25, ColourMode::kTrueColour, {{101, 31, LayoutCase::kWhole}}, 0},
    {"TallScreenInAShortTerminalIsScaledThenWholeOnceItFits",
     50,
     ColourMode::k256,
     {{90, 30, LayoutCase::kHalfBlocks}, {90, 50, LayoutCase::kWhole}},
     0},
    // Scaled, its last scaled line (screen rows 48 and 49) cut: the terminal's last row holds
    // screen rows 46 and 47.
    {"TheTallScreenIn24RowsIsScaledWithoutItsLastLine",
     50,
     ColourMode::kTrueColour,
     {{80, 24, LayoutCase::kHalfBlocks}},
     U'\u2580'},
};

INSTANTIATE_TEST_SUITE_P(Sizes, LayoutTest, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

TEST_P(LayoutTest, ShowsTheScreenAsItsSizeAllows)
{
    const LayoutCase& c = GetParam();
    f.rows = c.screen_rows;
    std::memset(f.cells, 0, sizeof f.cells);
    fill_varied();
    if (c.last_row_glyph) f.text(48, 0, "gone", 0x0E);  // in the line that is cut
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
        const LayoutCase::Size& size = c.sizes[i];
        SCOPED_TRACE(std::to_string(size.cols) + "x" + std::to_string(size.rows));
        if (i == 0) {
            use(c.mode, size.cols, size.rows);
        } else {
            r.set_size(size.cols, size.rows);
            vt->resize(size.rows, size.cols);
        }
        render();
        if (size.view == LayoutCase::kWhole)
            EXPECT_EQ(quorv_test::check_direct(vt->grid(), f, c.mode), "");
        else
            EXPECT_EQ(quorv_test::check_scaled(vt->grid(), f, c.mode), "");
    }
    if (c.last_row_glyph) {
        EXPECT_EQ(vt->cell(c.sizes.back().rows - 1, 0).ch, c.last_row_glyph);
    }
}

TEST_F(RenderTest, TwentyFourRowsCutTheBottomRow)
{
    use(ColourMode::kTrueColour, 80, 24);
    fill_varied();
    f.text(24, 0, "bottom row", 0x0E);
    f.cursor_visible = true;
    f.cursor_row = 24;
    render();
    EXPECT_EQ(quorv_test::check_direct(vt->grid(), f, ColourMode::kTrueColour), "");
    EXPECT_FALSE(vt->cursor_visible());
    f.cursor_row = 5;
    f.cursor_col = 7;
    render();
    EXPECT_TRUE(vt->cursor_visible());
    EXPECT_EQ(vt->cursor_row(), 5);
    EXPECT_EQ(vt->cursor_col(), 7);
}

TEST_F(RenderTest, CursorStandsWhereTheFrameSaysInTheCentredScreen)
{
    use(ColourMode::kTrueColour, 100, 29);
    f.cursor_visible = true;
    f.cursor_row = 3;
    f.cursor_col = 10;
    render();
    EXPECT_TRUE(vt->cursor_visible());
    EXPECT_EQ(vt->cursor_row(), 5);
    EXPECT_EQ(vt->cursor_col(), 20);
    f.cursor_visible = false;
    std::string out = render();
    EXPECT_EQ(out, "\x1b[?25l");
    EXPECT_FALSE(vt->cursor_visible());
}

TEST_F(RenderTest, TooSmallATerminalShowsWhatIsNeededAndTheScreenComesBack)
{
    use(ColourMode::kTrueColour, 60, 20);
    fill_varied();
    render();
    std::string all;
    for (int row = 0; row < 20; ++row) all += vt->row_text(row) + "\n";
    EXPECT_NE(all.find("80x25"), std::string::npos) << all;
    EXPECT_NE(all.find("80x13"), std::string::npos) << all;
    EXPECT_NE(all.find("60x20"), std::string::npos) << all;
    EXPECT_FALSE(vt->cursor_visible());

    use(ColourMode::kTrueColour, 80, 12);
    render();
    EXPECT_NE(vt->row_text(4).find("80x25"), std::string::npos);

    r.set_size(80, 25);
    vt->resize(25, 80);
    render();
    EXPECT_EQ(quorv_test::check_direct(vt->grid(), f, ColourMode::kTrueColour), "");
}

// A full block is a space in the ink's colour, so no seam shows between rows of blocks;
// where a background cannot be bright (16 colours) a bright block stays a glyph.
TEST_F(RenderTest, AFullBlockIsABackground)
{
    f.set(0, 0, 0xDB, 0x1E);  // yellow on blue
    f.set(0, 1, 0xDB, 0x14);  // red on blue
    f.set(0, 2, 0xDB, 0x8E);  // blinking, hidden
    f.blink_shown = false;
    for (ColourMode mode : {ColourMode::kTrueColour, ColourMode::k256, ColourMode::k16}) {
        use(mode);
        render();
        EXPECT_EQ(quorv_test::check_direct(vt->grid(), f, mode), "");
        EXPECT_EQ(vt->cell(0, 0).ch, mode == ColourMode::k16 ? U'\u2588' : U' ');
        EXPECT_EQ(vt->cell(0, 1).ch, U' ');
        EXPECT_EQ(vt->cell(0, 1).bg, quorv_test::expected_colour(mode, f.palette[4]));
        EXPECT_EQ(vt->cell(0, 2).bg, quorv_test::expected_colour(mode, f.palette[0]));
    }
}

TEST_F(RenderTest, TheSameFrameAgainSendsNothing)
{
    fill_varied();
    render();
    EXPECT_EQ(render(), "");
}

TEST_F(RenderTest, OneChangedCellSendsOneGlyph)
{
    fill_varied();
    render();
    f.set(10, 40, 'Q', f.cells[10 * kRowBytes + 81]);
    Wire w = take_apart(render());
    EXPECT_EQ(w.printed, U"Q");
    EXPECT_EQ(w.moves(), 1);
    EXPECT_EQ(quorv_test::check_direct(vt->grid(), f, ColourMode::kTrueColour), "");
}

TEST_F(RenderTest, AShortGapIsWrittenThroughALongOneMovedOver)
{
    f.text(5, 10, "abc", 0x07);
    f.text(5, 60, "z", 0x07);
    render();
    f.text(5, 10, "XbY", 0x07);
    Wire near = take_apart(render());
    EXPECT_EQ(near.printed, U"XbY");
    EXPECT_EQ(near.moves(), 1);
    f.text(5, 10, "P", 0x07);
    f.text(5, 60, "Q", 0x07);
    Wire far = take_apart(render());
    EXPECT_EQ(far.printed, U"PQ");
    EXPECT_EQ(far.moves(), 2);
}

// Row ends and bottom rows that become blank in one background are erased (EL, ED) rather
// than written blank by blank, as a piece clearing its screen would otherwise cost a screen
// of spaces; past the area only the surround's black may be erased with.
TEST_P(RenderModeTest, RowEndsAndBottomRowsThatTurnBlankAreErased)
{
    struct Case {
        int cols, rows;
        std::uint8_t blank;  // the attribute of the blanks
        bool erased;
    };
    for (Case c : {Case{80, 25, 0x40, true}, Case{80, 25, 0x07, true}, Case{101, 31, 0x40, false},
                   Case{101, 31, 0x07, true}}) {
        SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows) + " blanks " +
                     std::to_string(c.blank));
        use(GetParam(), c.cols, c.rows);
        fill_varied();
        render();
        for (int y = 0; y < 25; ++y)
            for (int x = y < 12 ? 10 : 0; x < 80; ++x) f.set(y, x, ' ', c.blank);
        Wire w = take_apart(render());
        EXPECT_EQ(w.error, "");
        int row_ends = 0, below = 0;
        for (const std::string& s : w.sequences) {
            row_ends += s == "\x1b[K";
            below += s == "\x1b[J";
        }
        EXPECT_EQ(row_ends, c.erased ? 12 : 0);
        EXPECT_EQ(below, c.erased ? 1 : 0);
        if (c.erased) {
            EXPECT_EQ(w.printed, U"");
        }
        EXPECT_EQ(quorv_test::check_direct(vt->grid(), f, GetParam()), "");
        EXPECT_EQ(render(), "");
        // A few changed blanks are cheaper written than erased.
        f.set(3, 40, 'x', 0x0E);
        render();
        f.set(3, 40, ' ', c.blank);
        EXPECT_EQ(take_apart(render()).printed, U" ");
    }
}

// A window that scrolls by a row or two is moved with a scrolling region; only the rows that
// came in are written.
TEST_F(RenderTest, AScrolledWindowIsScrolledNotWrittenAgain)
{
    for (auto [cols, rows] : {std::pair{80, 25}, std::pair{101, 31}}) {
        use(ColourMode::kTrueColour, cols, rows);
        fill_varied();
        render();
        auto row = [&](int y) { return f.cells + y * kRowBytes; };
        std::copy(row(1), row(24), row(0));
        f.text(23, 0, std::string(80, 'n'), 0x0A);
        Wire up = take_apart(render());
        EXPECT_EQ(up.error, "");
        auto ink = [](std::u32string t) { return std::erase(t, U' '), t; };  // the surround comes in too
        EXPECT_EQ(ink(up.printed), std::u32string(80, U'n'));
        EXPECT_EQ(quorv_test::check_direct(vt->grid(), f, ColourMode::kTrueColour), "")
            << cols << "x" << rows;

        std::copy_backward(row(0), row(22), row(24));
        f.text(0, 0, std::string(80, 'a'), 0x0B);
        f.text(1, 0, std::string(80, 'b'), 0x0C);
        Wire down = take_apart(render());
        EXPECT_EQ(down.error, "");
        EXPECT_EQ(ink(down.printed), std::u32string(80, U'a') + std::u32string(80, U'b'));
        EXPECT_EQ(quorv_test::check_direct(vt->grid(), f, ColourMode::kTrueColour), "")
            << cols << "x" << rows;
    }
}

// However large the terminal, the renderer keeps and writes no more than the middle of it
// that holds the screen and its surround: the screen stays centred, a scroll shows as on
// any terminal, and the same frame again sends nothing.
TEST_F(RenderTest, AHugeTerminalCostsNoMoreThanItsMiddle)
{
    const std::size_t most = 2u * TermRenderer::kMaxAreaCols * TermRenderer::kMaxAreaRows;
    // Sizes libvterm can hold, so the picture is checked cell for cell: wider than the area,
    // taller than it, both.
    for (auto [cols, rows] : {std::pair{600, 60}, std::pair{120, 300}, std::pair{700, 400}}) {
        SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
        use(ColourMode::kTrueColour, cols, rows);
        fill_varied();
        render();
        EXPECT_EQ(quorv_test::check_direct(vt->grid(), f, ColourMode::kTrueColour), "");
        EXPECT_LE(r.kept_cells(), most);
        auto row = [&](int y) { return f.cells + y * kRowBytes; };
        std::copy(row(1), row(24), row(0));
        f.text(23, 0, std::string(80, 'n'), 0x0A);
        EXPECT_EQ(take_apart(render()).error, "");
        EXPECT_EQ(quorv_test::check_direct(vt->grid(), f, ColourMode::kTrueColour), "");
        for (int y = 0; y < 25; ++y) {  // every row three columns to the left, as in a push
            std::copy(row(y) + 6, row(y) + kRowBytes, row(y));
            f.text(y, 77, "nnn", 0x0A);
        }
        EXPECT_EQ(take_apart(render()).error, "");
        EXPECT_EQ(quorv_test::check_direct(vt->grid(), f, ColourMode::kTrueColour), "");
        EXPECT_EQ(render(), "");
    }
    // Sizes no terminal has: a full picture costs what it costs in 80x25, give or take the
    // longer numbers of the moves, and is written at the middle.
    fill_varied();
    std::string plain;
    TermRenderer small;
    small.render(f, plain);
    for (auto [cols, rows] : {std::pair{65535, 65535}, std::pair{65535, 30}, std::pair{90, 65535}}) {
        SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
        TermRenderer big;
        big.set_size(cols, rows);
        std::string out;
        big.render(f, out);
        EXPECT_LE(big.kept_cells(), most);
        EXPECT_LT(out.size(), plain.size() + 25 * 16);
        std::string corner =
            "\x1b[" + std::to_string((rows - 25) / 2 + 1) + ";" + std::to_string((cols - 80) / 2 + 1) + "H";
        EXPECT_NE(out.find(corner), std::string::npos) << corner.substr(1);
        EXPECT_EQ(take_apart(out).error, "");
        out.clear();
        big.render(f, out);
        EXPECT_EQ(out, "");
    }
}

// Rows that moved sideways (a push, a shake) are moved with DCH or ICH; only the columns that
// came in are written, in a centred screen as well.
TEST_F(RenderTest, ARowMovedSidewaysIsShiftedNotWrittenAgain)
{
    for (auto [cols, k] : {std::pair{80, 3}, std::pair{80, -2}, std::pair{96, 4}}) {
        use(ColourMode::kTrueColour, cols, 25);
        fill_varied();
        render();
        for (int y = 0; y < 25; ++y) {
            std::uint8_t* row = f.cells + y * kRowBytes;
            if (k > 0) {
                std::copy(row + 2 * k, row + 160, row);
                for (int x = 80 - k; x < 80; ++x) f.set(y, x, 'n', 0x0A);
            } else {
                std::copy_backward(row, row + 160 + 2 * k, row + 160);
                for (int x = 0; x < -k; ++x) f.set(y, x, 'n', 0x0A);
            }
        }
        Wire w = take_apart(render());
        EXPECT_EQ(w.error, "");
        EXPECT_EQ(quorv_test::check_direct(vt->grid(), f, ColourMode::kTrueColour), "")
            << cols << " columns, " << k;
        std::size_t ns = std::count(w.printed.begin(), w.printed.end(), U'n');
        EXPECT_EQ(ns, 25u * static_cast<std::size_t>(k > 0 ? k : -k)) << cols << " columns, " << k;
        // The columns that came in, and in a wider terminal the surround's edges on both sides.
        EXPECT_LE(w.printed.size(), 25u * 5u * static_cast<std::size_t>(k > 0 ? k : -k))
            << cols << " columns, " << k;
    }
}

// A fade step changes one colour: cells that show it are written again, blanks whose unseen
// foreground it is are not, and neither is anything else.
TEST_F(RenderTest, AFadeStepRewritesOnlyCellsWhoseShownColourChanged)
{
    f.text(0, 0, "abc", 0x01);
    for (int x = 0; x < 80; ++x) f.set(1, x, ' ', 0x01);
    f.text(2, 0, "grey", 0x07);
    f.text(3, 0, "  ", 0x10);
    render();
    f.palette[1][2] = 30;
    Wire w = take_apart(render());
    EXPECT_EQ(w.printed, U"abc  ");
    EXPECT_EQ(quorv_test::check_direct(vt->grid(), f, ColourMode::kTrueColour), "");
}

TEST_F(RenderTest, InSixteenColoursAStepThatLooksTheSameSendsNothing)
{
    use(ColourMode::k16);
    fill_varied();
    render();
    f.palette[7][0] = f.palette[7][1] = f.palette[7][2] = 40;
    EXPECT_EQ(render(), "");
}

TEST_F(RenderTest, TheBlinkPhaseRewritesOnlyBlinkingCells)
{
    f.text(0, 0, "blink", 0x8F);
    f.text(0, 10, "!", 0x0F);
    f.text(1, 0, "steady", 0x0F);
    render();
    f.blink_shown = false;
    Wire hidden = take_apart(render());
    EXPECT_EQ(hidden.printed, U"     ");
    EXPECT_EQ(vt->row_text(0), "          !");
    EXPECT_EQ(vt->row_text(1), "steady");
    f.blink_shown = true;
    Wire shown = take_apart(render());
    EXPECT_EQ(shown.printed, U"blink");
}

TEST_F(RenderTest, SynchronizedOutputWrapsEachFrameThatSendsAnything)
{
    r.set_sync(true);
    fill_varied();
    std::string out = render();
    EXPECT_EQ(out.rfind("\x1b[?2026h", 0), 0u);
    EXPECT_EQ(out.substr(out.size() - 8), "\x1b[?2026l");
    EXPECT_EQ(render(), "");
}

TEST_F(RenderTest, ARepaintAfterInvalidateShowsTheWholeScreen)
{
    fill_varied();
    render();
    vt->feed("\x1b[0m\x1b[2Jjunk");
    r.invalidate();
    render();
    EXPECT_EQ(quorv_test::check_direct(vt->grid(), f, ColourMode::kTrueColour), "");
}

struct MoveCase {
    int from_x, from_y, to_x, to_y;
    const char* bytes;
};

TEST(CursorMove, TheCheapestFormIsChosen)
{
    // clang-format off
    static const MoveCase kCases[] = {
        // from     to       bytes
        {  5,  3,   5,  3,   "" },
        { -1, -1,   0,  0,   "\x1b[H" },
        { -1, -1,   0,  4,   "\x1b[5H" },
        { -1, -1,   9,  4,   "\x1b[5;10H" },
        { -1,  3,  10,  3,   "\x1b[11G" },
        {  5,  3,   6,  3,   "\x1b[C" },
        {  5,  3,   8,  3,   "\x1b[9G" },
        { 95,  3,  98,  3,   "\x1b[3C" },
        {  5,  3,  20,  3,   "\x1b[21G" },
        {  5,  3,   4,  3,   "\x1b[D" },
        {  5,  3,   0,  3,   "\r" },
        { 50,  3,   0,  4,   "\r\n" },
        {  5,  3,   5,  7,   "\x1b[4B" },
        {  5,  3,   5,  2,   "\x1b[A" },
        {  5,  3,  10,  8,   "\x1b[9;11H" },
    };
    // clang-format on
    for (const MoveCase& c : kCases) {
        std::string out;
        append_cursor_move(c.from_x, c.from_y, c.to_x, c.to_y, out);
        EXPECT_EQ(out, c.bytes) << c.from_x << "," << c.from_y << " -> " << c.to_x << "," << c.to_y;
    }
}

// Empty when the test terminal's palette holds the frame's 16 colours, each at its SGR index.
std::string palette_differs(const VtScreen& vt, const FrameData& f)
{
    for (int vga = 0; vga < 16; ++vga)
        for (int k = 0; k < 3; ++k)
            if (vt.palette(vga_to_sgr(vga))[k] != dac_to_8bit(f.palette[vga][k]))
                return "colour " + std::to_string(vga) + " is not the frame's";
    return {};
}

class PaletteTest : public RenderTest, public testing::WithParamInterface<PaletteControl> {
protected:
    void use_palette(ColourMode mode, int cols = 80, int rows = 25)
    {
        use(mode, cols, rows);
        vt->linux_console(GetParam() == PaletteControl::kLinuxConsole);
        r.set_palette(GetParam());
    }
};

INSTANTIATE_TEST_SUITE_P(Controls, PaletteTest,
                         testing::Values(PaletteControl::kOsc4, PaletteControl::kLinuxConsole),
                         [](const testing::TestParamInfo<PaletteControl>& info) {
                             return std::string(info.param == PaletteControl::kOsc4 ? "osc4" : "linux");
                         });

// Cells in the 16 indexed colours, the terminal's palette the frame's; a fade step sends
// the entries that changed and not one cell.
TEST_P(PaletteTest, AFadeStepSetsThePaletteAndNoCell)
{
    use_palette(ColourMode::kTrueColour);
    fill_varied();
    render();
    EXPECT_EQ(quorv_test::check_direct(vt->grid(), f, ColourMode::kTrueColour, GetParam()), "");
    EXPECT_EQ(palette_differs(*vt, f), "");
    EXPECT_EQ(vt->palette_sets(), 16);
    for (int step = 0; step < 63; ++step) {
        for (auto& c : f.palette)
            for (auto& v : c) v = v > 0 ? v - 1 : 0;
        std::string out = render();
        Wire w = take_apart(out);
        ASSERT_EQ(w.error, "");
        ASSERT_EQ(w.printed, U"") << "step " << step;
        ASSERT_EQ(palette_differs(*vt, f), "") << "step " << step;
        ASSERT_LT(out.size(), 16u * 24u) << "step " << step;
    }
    EXPECT_EQ(render(), "");  // all black: nothing changes any more
}

// The scaled view keeps palette entries where a cell is of one colour and mixes the rest in
// the mode's own colours, so the mixed cells follow a fade and the others do not move.
TEST_P(PaletteTest, TheScaledViewMixesInDirectColour)
{
    use_palette(ColourMode::k256, 80, 20);
    fill_varied();
    render();
    EXPECT_EQ(quorv_test::check_scaled(vt->grid(), f, ColourMode::k256, GetParam()), "");
    f.palette[7][0] = 20;
    render();
    EXPECT_EQ(quorv_test::check_scaled(vt->grid(), f, ColourMode::k256, GetParam()), "");
    EXPECT_EQ(palette_differs(*vt, f), "");
}

// In 16 colours every colour the terminal shows is a palette entry, and the entries hold the
// frame's colours: a mixed half is the entry nearest its mix now, so text stays the grey it
// mixes to all through a fade (the nearest standard colour is black from half brightness).
TEST_P(PaletteTest, InSixteenColoursAMixIsThePaletteEntryNearestIt)
{
    use_palette(ColourMode::k16, 80, 13);
    fill_varied();
    f.text(20, 0, std::string(80, 'A'), 0x0F);
    f.text(21, 0, std::string(80, 'A'), 0x0F);
    std::uint8_t full[16][3];
    std::memcpy(full, f.palette, sizeof full);
    render();
    for (int level = 63; level >= 0; --level) {
        for (int i = 0; i < 16; ++i)
            for (int k = 0; k < 3; ++k) f.palette[i][k] = static_cast<std::uint8_t>(full[i][k] * level / 63);
        Wire w = take_apart(render());
        ASSERT_EQ(w.error, "");
        ASSERT_EQ(quorv_test::check_scaled(vt->grid(), f, ColourMode::k16, GetParam()), "")
            << "level " << level;
        ASSERT_EQ(palette_differs(*vt, f), "") << "level " << level;
        // Terminal row 10 holds screen rows 20 and 21: white letters, a third ink, on black.
        quorv_test::VtCell text = vt->cell(10, 40);
        ASSERT_EQ(text.bg.kind, quorv_test::VtColour::kIndexed);
        int mix = (dac_to_8bit(f.palette[15][0]) * 4 + 6) / 12;
        EXPECT_NEAR(vt->palette(static_cast<int>(text.bg.value))[0], mix, 12) << "level " << level;
    }
}

// The notice that the terminal is too small is drawn in the palette's grey and black, which
// the palette keeps while the notice shows: a fade of the screen behind it leaves it readable.
TEST_P(PaletteTest, TheNoticeStaysReadableThroughAFade)
{
    use_palette(ColourMode::k16, 40, 10);
    fill_varied();
    for (auto& c : f.palette)
        for (auto& v : c) v = 0;
    render();
    std::size_t at = vt->row_text(3).find("The screen needs");
    ASSERT_NE(at, std::string::npos);
    quorv_test::VtCell c = vt->cell(3, static_cast<int>(at));
    ASSERT_EQ(c.fg.kind, quorv_test::VtColour::kIndexed);
    ASSERT_EQ(c.bg.kind, quorv_test::VtColour::kIndexed);
    const std::uint8_t* fg = vt->palette(static_cast<int>(c.fg.value));
    const std::uint8_t* bg = vt->palette(static_cast<int>(c.bg.value));
    EXPECT_EQ(fg[0], 0xAA);
    EXPECT_EQ(fg[1], 0xAA);
    EXPECT_EQ(bg[0], 0);
    // The terminal grows back: the palette is the frame's again.
    vt->resize(25, 80);
    r.set_size(80, 25);
    render();
    EXPECT_EQ(palette_differs(*vt, f), "");
}

// A repaint (after a stop, when the terminal's palette was given back) sets it again.
TEST_P(PaletteTest, ARepaintSetsThePaletteAgain)
{
    use_palette(ColourMode::kTrueColour);
    fill_varied();
    render();
    vt->feed(GetParam() == PaletteControl::kLinuxConsole ? "\x1b]R" : "\x1b]104\x1b\\");  // given back
    r.invalidate();
    render();
    EXPECT_EQ(palette_differs(*vt, f), "");
}

class FinalRowsTest : public testing::TestWithParam<ColourMode> {};

INSTANTIATE_TEST_SUITE_P(Modes, FinalRowsTest,
                         testing::Values(ColourMode::kTrueColour, ColourMode::k256, ColourMode::k16),
                         mode_name);

// What stays on the normal screen: only rows that hold something, in their colours, black
// left to the terminal's background, and the cursor at the start of the next line.
TEST_P(FinalRowsTest, RowsThatHoldSomethingInTheirColours)
{
    FrameData f;
    quorv_test::set_default_palette(f.palette);
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 80; ++x) f.set(y, x, ' ', 0x0D);
    f.text(0, 0, "SHUT UP, QUORV!", 0x0D);
    f.text(6, 2, "error", 0x1F);
    f.text(9, 0, "invisible", 0x00);
    std::string out;
    render_final_rows(f, GetParam(), out);
    EXPECT_EQ(take_apart(out).error, "");
    VtScreen vt(25, 80);
    vt.feed(out);
    EXPECT_EQ(vt.row_text(0), "SHUT UP, QUORV!");
    EXPECT_EQ(vt.cell(0, 0).fg, quorv_test::expected_colour(GetParam(), f.palette[13]));
    EXPECT_EQ(vt.cell(0, 0).bg, quorv_test::VtColour{});
    EXPECT_EQ(vt.row_text(1), "  error");
    EXPECT_EQ(vt.cell(1, 0).bg, quorv_test::VtColour{});
    EXPECT_EQ(vt.cell(1, 2).bg, quorv_test::expected_colour(GetParam(), f.palette[1]));
    EXPECT_EQ(vt.cell(1, 7).bg, quorv_test::VtColour{});
    EXPECT_EQ(vt.row_text(2), "");
    EXPECT_EQ(vt.cursor_row(), 2);
    EXPECT_EQ(vt.cursor_col(), 0);
    EXPECT_TRUE(vt.pen_reset());
}

}  // namespace
}  // namespace platform
