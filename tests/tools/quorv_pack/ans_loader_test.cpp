// SPDX-License-Identifier: BSD-2-Clause
// The .ans loader, sequence by sequence: each case plays a few bytes onto a page and checks
// the cells that show the behaviour, and the page's length.
#include "tools/quorv_pack/ans_loader.h"

#include <gtest/gtest.h>

#include <random>

#include "test_support.h"

namespace {

using packtest::Cell;
using packtest::cell_at;

#define CSI "\x1b["

struct At {
    int row, col;
    char ch;
    std::uint8_t attr;
};

struct AnsCase {
    const char* name;
    std::string input;
    std::size_t rows;
    std::vector<At> cells;
};

std::string sauce_record(int comment_lines)
{
    std::string r = "SAUCE00";
    r += std::string(97, 'S');  // title .. file type, filler
    r.resize(104, ' ');
    r += static_cast<char>(comment_lines);
    r.resize(128, ' ');
    return r;
}

// Attributes are VGA: low nibble foreground (blue 1, green 2, red 4, bright 8), high nibble
// background, bit 7 blink.
const AnsCase kCases[] = {
    // Colour
    {"plain text is grey on black", "AB", 1, {{0, 0, 'A', 0x07}, {0, 2, ' ', 0x07}}},
    {"ANSI red is VGA 4", CSI "31mR", 1, {{0, 0, 'R', 0x04}}},
    {"ANSI blue is VGA 1", CSI "34mB", 1, {{0, 0, 'B', 0x01}}},
    {"ANSI yellow background is VGA brown", CSI "30;43mY", 1, {{0, 0, 'Y', 0x60}}},
    {"bold brightens the foreground", CSI "1;34mB", 1, {{0, 0, 'B', 0x09}}},
    {"bold outlives a colour change", CSI "1m" CSI "32mG", 1, {{0, 0, 'G', 0x0A}}},
    {"22 ends bold", CSI "1;31m" CSI "22mX", 1, {{0, 0, 'X', 0x04}}},
    {"blink is bit 7", CSI "5;37;41mK", 1, {{0, 0, 'K', 0xC7}}},
    {"25 ends blink", CSI "5;31m" CSI "25mK", 1, {{0, 0, 'K', 0x04}}},
    {"reverse swaps, bright stays in front", CSI "1;31;44m" CSI "7mR", 1, {{0, 0, 'R', 0x49}}},
    {"27 ends reverse", CSI "31;44;7m" CSI "27mR", 1, {{0, 0, 'R', 0x14}}},
    {"39 and 49 restore the defaults", CSI "31;42m" CSI "39;49mD", 1, {{0, 0, 'D', 0x07}}},
    {"0 resets everything", CSI "1;5;7;31;44m" CSI "0mZ", 1, {{0, 0, 'Z', 0x07}}},
    {"empty SGR resets", CSI "1;31m" CSI "mZ", 1, {{0, 0, 'Z', 0x07}}},
    {"256-colour arguments are not read as codes",
     CSI "38;5;1mX" CSI "48;2;5;1;1mY",
     1,
     {{0, 0, 'X', 0x07}, {0, 1, 'Y', 0x07}}},

    // Cursor
    {"CUP is row;column from 1", CSI "3;5HX", 3, {{2, 4, 'X', 0x07}}},
    {"HVP is the same", CSI "2;7fX", 2, {{1, 6, 'X', 0x07}}},
    {"CUP without parameters homes", "abc" CSI "HX", 1, {{0, 0, 'X', 0x07}, {0, 1, 'b', 0x07}}},
    {"CUP column past 80 stops at 80", CSI "1;200HX", 1, {{0, 79, 'X', 0x07}}},
    {"CUU defaults to 1", "\r\n\r\nA" CSI "AB", 3, {{1, 1, 'B', 0x07}}},
    {"CUU stops at the top", "A" CSI "9AB", 1, {{0, 1, 'B', 0x07}}},
    {"CUD moves down", "A" CSI "2BB", 3, {{2, 1, 'B', 0x07}}},
    {"CUF moves right", CSI "5CX", 1, {{0, 5, 'X', 0x07}}},
    {"CUF stops at the last column", CSI "100CX", 1, {{0, 79, 'X', 0x07}}},
    {"CUB moves left over text", "ABCD" CSI "2DX", 1, {{0, 2, 'X', 0x07}, {0, 3, 'D', 0x07}}},
    {"CUB stops at column 1", "AB" CSI "9DX", 1, {{0, 0, 'X', 0x07}}},
    {"a count of 0 moves by 1", "ABC" CSI "0DX", 1, {{0, 2, 'X', 0x07}}},
    {"save and restore", "AB" CSI "s" CSI "5;1HC" CSI "uD", 5, {{0, 2, 'D', 0x07}, {4, 0, 'C', 0x07}}},
    {"restore with nothing saved homes", "AB" CSI "uX", 1, {{0, 0, 'X', 0x07}}},

    // Erase
    {"K erases to the end of the line",
     "ABCDEF" CSI "3D" CSI "K",
     1,
     {{0, 2, 'C', 0x07}, {0, 3, ' ', 0x07}, {0, 5, ' ', 0x07}}},
    {"1K erases to the cursor",
     "ABCDEF" CSI "3D" CSI "1K",
     1,
     {{0, 0, ' ', 0x07}, {0, 3, ' ', 0x07}, {0, 4, 'E', 0x07}}},
    {"2K erases the line", "ABC" CSI "2K", 1, {{0, 0, ' ', 0x07}, {0, 2, ' ', 0x07}}},
    {"erase paints the current colours",
     "AB" CSI "44m" CSI "K",
     1,
     {{0, 1, 'B', 0x07}, {0, 2, ' ', 0x17}, {0, 79, ' ', 0x17}}},
    {"J erases to the end of the page",
     "AB\r\nCD\r\nEF" CSI "2;2H" CSI "J",
     3,
     {{1, 0, 'C', 0x07}, {1, 1, ' ', 0x07}, {2, 0, ' ', 0x07}, {0, 1, 'B', 0x07}}},
    {"1J erases from the top to the cursor",
     "AB\r\nCD\r\nEF" CSI "2;1H" CSI "1J",
     3,
     {{0, 1, ' ', 0x07}, {1, 0, ' ', 0x07}, {1, 1, 'D', 0x07}, {2, 0, 'E', 0x07}}},
    {"2J starts the page again at the top",
     "junk\r\nmore\r\n" CSI "2JX",
     1,
     {{0, 0, 'X', 0x07}, {0, 1, ' ', 0x07}}},

    // Control characters and wrapping
    {"CR returns to column 1", "ABC\rX", 1, {{0, 0, 'X', 0x07}, {0, 1, 'B', 0x07}}},
    {"LF alone starts a new line", "AB\nC", 2, {{1, 0, 'C', 0x07}}},
    {"CR LF starts a new line", "AB\r\nC", 2, {{1, 0, 'C', 0x07}}},
    {"tab goes to the next multiple of 8", "A\tB\tC", 1, {{0, 8, 'B', 0x07}, {0, 16, 'C', 0x07}}},
    {"tab at a stop goes to the next", "\t\tX", 1, {{0, 16, 'X', 0x07}}},
    {"tab stops at the last column", CSI "1;78H\tX", 1, {{0, 79, 'X', 0x07}}},
    {"the 81st character wraps", std::string(80, 'A') + "B", 2, {{0, 79, 'A', 0x07}, {1, 0, 'B', 0x07}}},
    {"a full line then CR LF leaves an empty row",
     std::string(80, 'A') + "\r\nX",
     3,
     {{1, 0, ' ', 0x07}, {2, 0, 'X', 0x07}}},
    {"other control bytes are pictures",
     "\x01\x07\x08",
     1,
     {{0, 0, '\x01', 0x07}, {0, 1, '\x07', 0x07}, {0, 2, '\x08', 0x07}}},

    // End of the art
    {"SUB ends the file",
     "A\x1a"
     "B",
     1,
     {{0, 1, ' ', 0x07}}},
    {"SAUCE is not art", "A" + sauce_record(0), 1, {{0, 1, ' ', 0x07}}},
    {"SAUCE comments are not art",
     "A\x1a"
     "COMNT" +
         std::string(64, 'c') + sauce_record(1),
     1,
     {{0, 1, ' ', 0x07}}},
    {"cursor moves below the art add no rows",
     "A" CSI "10B" CSI "44m" CSI "K\r\n\r\n",
     1,
     {{0, 0, 'A', 0x07}}},
    {"empty file, empty page", "", 0, {}},

    // Sequences for other terminals
    {"private modes are ignored", CSI "?7h" CSI "=3h" CSI "?25lA", 1, {{0, 0, 'A', 0x07}}},
    {"24-bit colour is ignored", CSI "31m" CSI "1;255;0;0tA", 1, {{0, 0, 'A', 0x04}}},
    {"a private marker on a known final is ignored",
     "AB" CSI "?2J" CSI ">1mC",
     1,
     {{0, 0, 'A', 0x07}, {0, 2, 'C', 0x07}}},
    {"intermediate bytes make it another sequence", "A" CSI "1 qB", 1, {{0, 1, 'B', 0x07}}},
    {"a stray ESC is skipped alone", "A\x1bZB", 1, {{0, 1, 'Z', 0x07}, {0, 2, 'B', 0x07}}},
    {"an ESC before the end is skipped", "AB\x1b\x1a", 1, {{0, 1, 'B', 0x07}, {0, 2, ' ', 0x07}}},
    {"a DCS string is skipped to its ST", "A\x1bPq#0;2;0;0;0~-\x1b\\B", 1, {{0, 1, 'B', 0x07}}},
    {"an OSC string ends at BEL",
     "A\x1b]0;title\x07"
     "B",
     1,
     {{0, 1, 'B', 0x07}}},
    {"APC, PM and SOS strings are skipped",
     "\x1b_a\x1b\\\x1b^b\x1b\\\x1bXc\x1b\\"
     "B",
     1,
     {{0, 0, 'B', 0x07}}},
};

void PrintTo(const AnsCase& c, std::ostream* os) { *os << c.name; }

class AnsSequences : public testing::TestWithParam<AnsCase> {};

TEST_P(AnsSequences, PlaysOntoThePage)
{
    const AnsCase& c = GetParam();
    pack::Loaded l = pack::load_ans(packtest::bytes_of(c.input), "t.ans");
    ASSERT_TRUE(l.ok) << pack::describe(l.problem);
    EXPECT_EQ(l.rows.size(), c.rows);
    for (const At& a : c.cells)
        EXPECT_EQ(cell_at(l.rows, a.row, a.col), (Cell{static_cast<std::uint8_t>(a.ch), a.attr}))
            << "row " << a.row << " column " << a.col;
}

INSTANTIATE_TEST_SUITE_P(Table, AnsSequences, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<AnsCase>& info) {
                             std::string n;
                             for (const char* p = info.param.name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

TEST(AnsColours, AnsiOrderMapsToVgaOrder)
{
    const int vga[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // black red green yellow blue magenta cyan white
    for (int ansi = 0; ansi < 8; ++ansi) EXPECT_EQ(pack::ansi_to_vga_colour(ansi), vga[ansi]);
}

struct AnsError {
    const char* name;
    std::string input;
    long long offset;
    const char* says;
};

const AnsError kErrors[] = {
    {"DCS never ended", "AB\x1bPq#0;2", 2, "control string (ESC P) runs past the end of the file"},
    {"CSI running off the end", "AB" CSI "12;3", 2, "past the end"},
    {"control byte inside a CSI", "AB" CSI "1\r m", 5, "0x0D"},
    {"SUB inside a CSI", "A" CSI "1;2\x1a", 6, "0x1A"},
    {"byte above the final range", "A" CSI "1\x7f", 4, "0x7F"},
};

void PrintTo(const AnsError& e, std::ostream* os) { *os << e.name; }

class AnsErrors : public testing::TestWithParam<AnsError> {};

TEST_P(AnsErrors, NameTheByte)
{
    const AnsError& e = GetParam();
    pack::Loaded l = pack::load_ans(packtest::bytes_of(e.input), "art/x.ans");
    ASSERT_FALSE(l.ok);
    EXPECT_EQ(l.problem.place.offset, e.offset);
    std::string line = pack::describe(l.problem);
    EXPECT_NE(line.find("art/x.ans: byte " + std::to_string(e.offset)), std::string::npos) << line;
    EXPECT_NE(line.find(e.says), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Table, AnsErrors, testing::ValuesIn(kErrors));

TEST(AnsLimits, RunawayDepthIsAnErrorNotAnAllocation)
{
    std::string s;
    for (int i = 0; i < 7; ++i) s += CSI "9999B";
    s += "X";
    pack::Loaded l = pack::load_ans(packtest::bytes_of(s), "deep.ans");
    ASSERT_FALSE(l.ok);
    EXPECT_EQ(l.problem.place.offset, static_cast<long long>(s.size() - 1));
}

// Erasing in display over a long page: a page of 65,535 rows erased 400 times, above and
// below the cursor in turn and each time in another colour, must not blank 400 pages' worth
// of rows.  Every erase may cost a row or so; every row may be blanked once for each time it
// is written.
TEST(AnsErase, CostFollowsTheFileNotThePageLength)
{
    std::string s;
    for (int i = 0; i < 6; ++i) s += CSI "9999B";
    s += CSI "5540BX";  // row 65535, the last there may be
    for (int i = 0; i < 200; ++i) {
        s += CSI "4" + std::to_string(i % 8) + "m" CSI "1J";  // all above the last row
        s += CSI "H" CSI "J";                                 // all below the first
        for (int k = 0; k < 7; ++k) s += CSI "9999B";         // back to the bottom
    }
    pack::AnsStats stats;
    pack::Loaded l = pack::load_ans(packtest::bytes_of(s), "erase.ans", &stats);
    ASSERT_TRUE(l.ok) << pack::describe(l.problem);
    ASSERT_EQ(l.rows.size(), 65535u);
    EXPECT_LE(stats.rows_erased, static_cast<long long>(l.rows.size() + s.size()));
    // The last erases were on a white background (SGR 47), grey text on it.
    for (int r : {0, 40000, 65534}) EXPECT_EQ(cell_at(l.rows, r, 79), (Cell{' ', 0x77})) << r;
}

// Erases recorded and applied later must leave the page exactly as erasing on the spot does.
// Random short programs of prints, cursor moves, colours and erases are played both by the
// loader and by the plain model below, which erases every cell at once.
TEST(AnsErase, DeferredErasingMatchesErasingAtOnce)
{
    std::mt19937 rng(12345);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int program = 0; program < 400; ++program) {
        pack::Rows model;
        int row = 0, col = 0;
        std::uint8_t attr = 0x07;
        auto erase = [&](int r, int from, int to) {
            if (r >= static_cast<int>(model.size())) return;
            for (int c = from; c <= to; ++c) {
                model[r][c * 2] = ' ';
                model[r][c * 2 + 1] = attr;
            }
        };
        std::string s;
        for (int op = 0; op < 60; ++op) {
            switch (pick(7)) {
            case 0:
            case 1: {  // one character; columns stay short of the wrap
                char ch = static_cast<char>('a' + pick(26));
                s += ch;
                while (static_cast<int>(model.size()) <= row) model.push_back(pack::blank_row());
                model[row][col * 2] = static_cast<std::uint8_t>(ch);
                model[row][col * 2 + 1] = attr;
                ++col;
                break;
            }
            case 2:
                row = pick(9);
                col = pick(70);
                s += CSI + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
                break;
            case 3: {
                int bg = pick(8);
                s += CSI "4" + std::to_string(bg) + "m";
                attr = static_cast<std::uint8_t>(pack::ansi_to_vga_colour(bg) << 4 | 0x07);
                break;
            }
            case 4:
                s += CSI "J";
                erase(row, col, 79);
                for (int r = row + 1; r < static_cast<int>(model.size()); ++r) erase(r, 0, 79);
                break;
            case 5:
                s += CSI "1J";
                for (int r = 0; r < row; ++r) erase(r, 0, 79);
                erase(row, 0, col);
                break;
            case 6:
                if (pick(4) == 0) {
                    s += CSI "2J";
                    model.clear();
                    row = col = 0;
                } else {
                    s += CSI "K";
                    erase(row, col, 79);
                }
                break;
            }
        }
        pack::Loaded l = pack::load_ans(packtest::bytes_of(s), "r.ans");
        ASSERT_TRUE(l.ok) << pack::describe(l.problem);
        ASSERT_EQ(l.rows.size(), model.size()) << "program " << program;
        ASSERT_EQ(packtest::flatten(l.rows), packtest::flatten(model)) << "program " << program;
    }
}

}  // namespace
