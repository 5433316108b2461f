// SPDX-License-Identifier: BSD-2-Clause
// The loaders: one real piece in six formats gives the same cells; each format's own codes
// in small tables; widths, the cap and broken files.
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

#include "formats/formats.h"

namespace {

std::vector<std::uint8_t> fixture(const std::string& name)
{
    std::ifstream in(std::string(QUORV_FORMATS_FIXTURES) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }
// A literal with NULs in it, whole.
#define RAW(s) std::string(s, sizeof(s) - 1)

std::vector<std::uint8_t> with_sauce(std::vector<std::uint8_t> b, std::uint8_t data_type,
                                     std::uint8_t file_type, int columns, int rows = 0,
                                     std::uint8_t flags = 0)
{
    formats::Sauce s;
    s.data_type = data_type;
    s.file_type = file_type;
    s.tinfo[0] = static_cast<std::uint16_t>(columns);
    s.tinfo[1] = static_cast<std::uint16_t>(rows);
    s.flags = flags;
    std::vector<std::uint8_t> rec = formats::write_sauce(s, static_cast<std::uint32_t>(b.size()));
    b.insert(b.end(), rec.begin(), rec.end());
    return b;
}

std::string text_of(const formats::Canvas& c, int row)
{
    std::string s;
    for (int col = 0; col < c.width; ++col) s += static_cast<char>(c.cell(row, col)[0]);
    return s;
}

// What a cell shows: a blank glyph (NUL, space, FFh), or any glyph drawn in its own
// background colour, shows only the background, and editors save such cells either way
// (TundraDraw cannot store character 01h at all: it is one of its codes).
int shown(const formats::Canvas& c, int i)
{
    std::uint8_t ch = c.cells[2 * i], attr = c.cells[2 * i + 1];
    bool blank = ch == 0 || ch == 0x20 || ch == 0xFF || (attr & 0x0F) == (attr >> 4);
    return blank ? 0x2000 | (attr & 0xF0) : ch << 8 | attr;
}

// The piece the ansilove project keeps as its test, saved in every format it reads.  Its .bin
// has no SAUCE and is 80 columns, so it is read at 80 as `ansilove -c 80` reads it; the
// TundraDraw copy saves one more row, blank.
TEST(Loaders, OnePieceGivesTheSameCellsInEveryFormat)
{
    formats::LoadOptions eighty;
    eighty.columns = 80;
    formats::Loaded want = formats::load_bin(fixture("ansilove/bs-alove.bin"), eighty);
    ASSERT_TRUE(want.ok) << want.problem.message;
    ASSERT_EQ(want.canvas.height, 59);
    for (const char* ext : {"ans", "xb", "adf", "pcb", "tnd"}) {
        std::string name = std::string("ansilove/bs-alove.") + ext;
        formats::Loaded got = formats::load(fixture(name), name);
        ASSERT_TRUE(got.ok) << name << ": byte " << got.problem.offset << ": " << got.problem.message;
        EXPECT_EQ(got.canvas.width, 80) << name;
        EXPECT_GE(got.canvas.height, want.canvas.height) << name;
        int differ = 0, first = -1;
        for (int i = 0; i < 80 * 59; ++i)
            if (shown(got.canvas, i) != shown(want.canvas, i) && (++differ, first < 0)) first = i;
        for (int i = 80 * 59; i < got.canvas.width * got.canvas.height; ++i)
            if (shown(got.canvas, i) != shown(want.canvas, 0)) ++differ;  // rows past the art are blank
        EXPECT_EQ(differ, 0) << name << ": first at row " << first / 80 << " column " << first % 80;
    }
}

struct BinCase {
    const char* name;
    std::vector<std::uint8_t> file;
    int columns;  // the options' width, 0 for none
    int width, height;
    const char* error;  // or empty
};

TEST(Loaders, BinWidthIsStatedOrTheFieldsDefault)
{
    std::vector<std::uint8_t> cells160(2 * 320, 0x41);
    const BinCase cases[] = {
        {"no SAUCE: 160 columns", cells160, 0, 160, 2, ""},
        {"SAUCE binary text of 202 columns", with_sauce(std::vector<std::uint8_t>(404 * 3, 1), 5, 101, 0), 0,
         202, 3, ""},
        {"the options' width wins", cells160, 80, 80, 4, ""},
        {"an odd width given", std::vector<std::uint8_t>(6, 1), 3, 3, 1, ""},
        {"not whole rows names the width", std::vector<std::uint8_t>(330, 1), 0, 0, 0,
         "size 330 is not a whole number of 160-column rows (320 bytes each)"},
        {"not whole rows at the SAUCE width", with_sauce(std::vector<std::uint8_t>(402, 1), 5, 101, 0), 0, 0,
         0, "size 402 is not a whole number of 202-column rows (404 bytes each)"},
    };
    for (const BinCase& c : cases) {
        formats::LoadOptions o;
        o.columns = c.columns;
        formats::Loaded l = formats::load_bin(c.file, o);
        if (*c.error) {
            ASSERT_FALSE(l.ok) << c.name;
            EXPECT_EQ(l.problem.message, c.error) << c.name;
            continue;
        }
        ASSERT_TRUE(l.ok) << c.name << ": " << l.problem.message;
        EXPECT_EQ(l.canvas.width, c.width) << c.name;
        EXPECT_EQ(l.canvas.height, c.height) << c.name;
    }
}

std::vector<std::uint8_t> xbin(int w, int h, int font_height, int flags,
                               const std::vector<std::uint8_t>& rest)
{
    std::vector<std::uint8_t> b = bytes("XBIN\x1a");
    for (int v : {w & 255, w >> 8, h & 255, h >> 8, font_height, flags})
        b.push_back(static_cast<std::uint8_t>(v));
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

// XBin's compressed runs, one of each kind, and what the header carries.
TEST(Loaders, XBinUnpacksEveryKindOfRun)
{
    std::vector<std::uint8_t> runs = {
        0x01, 'a',  0x11, 'b',  0x12,  // 00: two cells as they are
        0x41, 'c',  0x13, 0x14,        // 01: 'c' twice, two attributes
        0x81, 0x15, 'd',  'e',         // 10: attribute 15h twice, two characters
        0xC1, 'f',  0x16,              // 11: 'f' on 16h twice
    };
    std::vector<std::uint8_t> palette(48, 63), font(3 * 512, 0xAA);
    std::vector<std::uint8_t> rest = palette;
    rest.insert(rest.end(), font.begin(), font.end());
    rest.insert(rest.end(), runs.begin(), runs.end());
    formats::Loaded l = formats::load_xbin(xbin(4, 2, 3, 1 | 2 | 4 | 8 | 16, rest));
    ASSERT_TRUE(l.ok) << l.problem.message;
    const formats::Canvas& c = l.canvas;
    EXPECT_EQ(text_of(c, 0), "abcc");
    EXPECT_EQ(text_of(c, 1), "deff");
    std::vector<std::uint8_t> attrs;
    for (std::size_t i = 1; i < c.cells.size(); i += 2) attrs.push_back(c.cells[i]);
    EXPECT_EQ(attrs, (std::vector<std::uint8_t>{0x11, 0x12, 0x13, 0x14, 0x15, 0x15, 0x16, 0x16}));
    EXPECT_TRUE(c.ice);
    ASSERT_TRUE(c.font);
    EXPECT_EQ(c.font->height, 3);
    EXPECT_EQ(c.font->glyphs, 512);
    ASSERT_TRUE(c.palette);
    EXPECT_EQ((*c.palette)[15], (formats::Rgb{255, 255, 255}));
}

// iCE Draw: a run (0001h, its length, the cell), a plain cell, then the font and palette at
// the end; iCE colours always.  No real .idf is at hand, so the file is made here.
TEST(Loaders, IceDrawRunsFontAndPalette)
{
    std::string head = RAW("\x04"
                           "1.4\x00\x00\x00\x00\x03\x00\x01\x00");  // columns 0-3, rows 0-1
    std::string cells = RAW("\x01\x00\x03\x00"
                            "A\x9e"
                            "B\x07");
    std::vector<std::uint8_t> file = bytes(head + cells);
    file.resize(file.size() + 4096, 0x55);
    std::vector<std::uint8_t> palette(48, 0);
    palette[45] = 63;  // colour 15: bright red
    file.insert(file.end(), palette.begin(), palette.end());
    formats::Loaded l = formats::load_idf(file);
    ASSERT_TRUE(l.ok) << l.problem.message;
    EXPECT_EQ(l.canvas.width, 4);
    EXPECT_EQ(l.canvas.height, 1);
    EXPECT_EQ(text_of(l.canvas, 0), "AAAB");
    EXPECT_EQ(l.canvas.cell(0, 2)[1], 0x9E);
    EXPECT_TRUE(l.canvas.ice);
    ASSERT_TRUE(l.canvas.font);
    EXPECT_EQ(l.canvas.font->bits[0], 0x55);
    ASSERT_TRUE(l.canvas.palette);
    EXPECT_EQ((*l.canvas.palette)[15], (formats::Rgb{255, 0, 0}));
}

struct BrokenCase {
    const char* name;
    std::vector<std::uint8_t> file;
    long long offset;
    const char* says;
};

TEST(Loaders, BrokenFilesNameTheByte)
{
    const BrokenCase cases[] = {
        {"XBin without its header", bytes("XBIM\x1a......"), 0, "no XBin header"},
        {"XBin past the cap", xbin(5000, 1, 16, 0, {}), 5, "5000 columns is outside 1-4096"},
        {"XBin with too many rows", xbin(4096, 4097, 16, 0, {}), 5, "past the cap of 16777216 cells"},
        {"XBin font of 33 lines", xbin(1, 1, 33, 2, {}), 9, "font height 33 is outside 1-32"},
        {"XBin cells cut short", xbin(2, 2, 16, 0, {'a', 7}), 13, "cells end after 1 of 4"},
        {"XBin run past the end", xbin(2, 1, 16, 4, {0x01, 'a'}), 11, "compressed run runs past the end"},
        {"TundraDraw without its header", bytes("TUNDRA24"), 0, "no TundraDraw header"},
        {"TundraDraw position past the cap", bytes(RAW("\x18TUNDRA24\x01\x00\x01\x00\x00\x00\x00\x00\x00X")),
         18, "art runs past row"},
        {"Avatar repeat cut short", bytes("AB\x19X"), 2, "Avatar command runs past the end of the file"},
    };
    for (const BrokenCase& c : cases) {
        std::string name = c.name;
        formats::Loaded l = name.rfind("XBin", 0) == 0     ? formats::load_xbin(c.file)
                            : name.rfind("Tundra", 0) == 0 ? formats::load_tundra(c.file)
                                                           : formats::load_avatar(c.file);
        ASSERT_FALSE(l.ok) << c.name;
        EXPECT_EQ(l.problem.offset, c.offset) << c.name << ": " << l.problem.message;
        EXPECT_NE(l.problem.message.find(c.says), std::string::npos) << c.name << ": " << l.problem.message;
    }
}

struct StreamCase {
    const char* name;
    formats::Format format;
    std::string input;
    std::string row0;        // the first row's text, trailing blanks cut
    std::vector<int> attrs;  // the first cells' attributes
};

std::string trimmed(std::string s)
{
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

TEST(Loaders, AvatarAndPCBoardCodes)
{
    using formats::Format;
    const StreamCase cases[] = {
        {"Avatar attribute",
         Format::avatar,
         "\x16\x01\x1f"
         "A",
         "A",
         {0x1F}},
        {"Avatar repeat", Format::avatar, "\x19Z\x03", "ZZZ", {7, 7, 7}},
        {"Avatar blink",
         Format::avatar,
         "\x16\x01\x04\x16\x02"
         "B",
         "B",
         {0x84}},
        {"Avatar goto row and column",
         Format::avatar,
         "\x16\x08\x01\x03"
         "C",
         "  C",
         {7, 7, 7}},
        {"Avatar left and right",
         Format::avatar,
         "AB\x16\x05\x16\x05"
         "C\x16\x06"
         "D",
         "CBD",
         {7, 7, 7}},
        {"Avatar clear sets cyan", Format::avatar, "X\x0cY", "Y", {3}},
        {"Avatar takes ANSI too", Format::avatar, "\x1b[31mR", "R", {4}},
        {"PCBoard colour", Format::pcboard, "@X1Fhi", "hi", {0x1F, 0x1F}},
        {"PCBoard clear", Format::pcboard, "old@CLS@new", "new", {7}},
        {"PCBoard column", Format::pcboard, "a@POS:4@b", "a  b", {7, 7, 7, 7}},
        {"PCBoard @ that is no code prints", Format::pcboard, "@XZ@", "@XZ@", {7}},
    };
    for (const StreamCase& c : cases) {
        formats::Loaded l = c.format == Format::avatar ? formats::load_avatar(bytes(c.input))
                                                       : formats::load_pcboard(bytes(c.input));
        ASSERT_TRUE(l.ok) << c.name << ": " << l.problem.message;
        ASSERT_GE(l.canvas.height, 1) << c.name;
        EXPECT_EQ(trimmed(text_of(l.canvas, 0)), c.row0) << c.name;
        for (std::size_t i = 0; i < c.attrs.size(); ++i)
            EXPECT_EQ(l.canvas.cell(0, static_cast<int>(i))[1], c.attrs[i]) << c.name << " cell " << i;
    }
}

// SAUCE's width, iCE and letter spacing reach the canvas; a width past the cap is a doubt,
// not an allocation; a clear screen after drawing marks an animation.
TEST(Loaders, AnsiTakesWhatSauceSays)
{
    std::vector<std::uint8_t> art = bytes(std::string(45, 'x'));
    formats::Loaded l = formats::load_ansi(with_sauce(art, 1, 1, 40, 2, 0x01 | 0x04));
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.canvas.width, 40);
    EXPECT_EQ(l.canvas.height, 2);
    EXPECT_TRUE(l.canvas.ice);
    EXPECT_EQ(l.canvas.letter_spacing, 9);
    EXPECT_TRUE(l.canvas.doubts.empty());

    formats::Loaded lying = formats::load_ansi(with_sauce(art, 1, 1, 65535, 900));
    ASSERT_TRUE(lying.ok);
    EXPECT_EQ(lying.canvas.width, 80);
    EXPECT_EQ(lying.canvas.doubts,
              (std::vector<std::string>{"SAUCE width 65535 is past the cap of 4096 columns; read at 80",
                                        "SAUCE says 900 rows, the file has 1"}));

    EXPECT_FALSE(formats::load_ansi(bytes("\x1b[2JA\x1b[1;1HB")).canvas.animated);
    EXPECT_TRUE(formats::load_ansi(bytes("A\x1b[2JB")).canvas.animated);
    EXPECT_TRUE(formats::load_ansi(with_sauce(art, 1, 2, 80)).canvas.animated);
}

TEST(Loaders, FormatByName)
{
    using formats::Format;
    const std::pair<const char*, Format> cases[] = {
        {"a.ANS", Format::ansi},   {"a.asc", Format::ansi},    {"file_id.diz", Format::ansi},
        {"x.nfo", Format::ansi},   {"logo.CIA", Format::ansi}, {"noext", Format::ansi},
        {"a.BIN", Format::bin},    {"a.xb", Format::xbin},     {"a.adf", Format::adf},
        {"a.IDF", Format::idf},    {"a.tnd", Format::tundra},  {"a.pcb", Format::pcboard},
        {"a.avt", Format::avatar},
    };
    for (const auto& [name, f] : cases) EXPECT_EQ(formats::format_of(name), f) << name;
}

}  // namespace
