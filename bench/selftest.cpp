// SPDX-License-Identifier: BSD-2-Clause
// Checks of the measuring code itself, run by make bench before any figure is taken: the
// script's tags, bursts and fades found in a run, what counts as a changed cell, the
// baseline's size, and the matching of recorded frames to the bytes a terminal received.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/frame_arrival.h"
#include "bench/naive_render.h"
#include "bench/reference_run.h"
#include "bench/terminal_answers.h"
#include "platform/pc/machine.h"
#include "platform/pc/vga_palette.h"
#include "platform/terminal/term_render.h"

namespace {

using bench::Span;
using platform::Frame;
using platform::Nanos;

constexpr Nanos kMs = 1'000'000;

Frame blank_frame(int rows = 25)
{
    Frame f;
    f.rows = rows;
    for (int i = 0; i < rows * kRowBytes; i += 2) {
        f.cells[i] = 0x20;
        f.cells[i + 1] = 0x07;
    }
    std::memcpy(f.palette, platform::kVgaColours, sizeof platform::kVgaColours);
    return f;
}

void put(Frame& f, int row, int col, std::uint8_t ch, std::uint8_t attr)
{
    f.cells[row * kRowBytes + col * 2] = ch;
    f.cells[row * kRowBytes + col * 2 + 1] = attr;
}

struct TagCase {
    const char* tag;
    int key;  // -1: the program's start
};

TEST(ScriptTags, NameTheBurstOfTheFirstKeyOnTheirLineOrTheKeyBefore)
{
    const char* text = "# @start  before any key\n"
                       "wait:100 Enter        # @first\n"
                       "wait:100 Down Up      # @second @also  two tags, one key\n"
                       "# @previous  a line without a key\n"
                       "wait:50 Esc           # @last\n";
    bench::Script s = bench::parse_script(text);
    ASSERT_EQ(s.error, "");
    ASSERT_EQ(s.keys.size(), 4u);
    const TagCase cases[] = {{"start", -1}, {"first", 0},    {"second", 1},
                             {"also", 1},   {"previous", 2}, {"last", 3}};
    for (const TagCase& c : cases) {
        const bench::Tag* t = s.tag(c.tag);
        ASSERT_NE(t, nullptr) << c.tag;
        EXPECT_EQ(t->key, c.key) << c.tag;
    }
    EXPECT_EQ(s.tag("missing"), nullptr);
    EXPECT_EQ(s.keys[3].time, 250 * kMs);
}

TEST(ScriptTags, ABadScriptSaysWhy)
{
    bench::Script s = bench::parse_script("wait:100 Enter\nwait:x Down # @a\n");
    EXPECT_NE(s.error.find("line 2"), std::string::npos) << s.error;
}

TEST(ScriptTags, TheReferenceScriptNamesEveryBurstTheFiguresUse)
{
    const char* root = std::getenv("QUORV_SOURCE_DIR");
    if (!root) GTEST_SKIP() << "QUORV_SOURCE_DIR is not set";
    bench::Script s = bench::parse_script(bench::read_text_file(std::string(root) + "/bench/reference.keys"));
    ASSERT_EQ(s.error, "");
    for (const char* name :
         {"title", "menu_step", "prose_in", "roll_200", "roll_61", "roll_tall", "push", "idle", "farewell"})
        EXPECT_NE(s.tag(name), nullptr) << name;
}

TEST(Bursts, EndAtAGapLongerThanTheLimit)
{
    const std::vector<Nanos> t = {0, 14 * kMs, 28 * kMs, 128 * kMs, 229 * kMs, 243 * kMs};
    Span a = bench::burst_from(t, 0);
    EXPECT_EQ(a.first, 0u);
    EXPECT_EQ(a.last, 3u);  // a gap of exactly 100 ms still belongs
    Span b = bench::burst_from(t, 4);
    EXPECT_EQ(b.first, 4u);
    EXPECT_EQ(b.last, 5u);
}

TEST(Bursts, PaletteChangesSpanFromTheFrameBeforeTheFirstToTheLast)
{
    std::vector<Frame> f(6, blank_frame());
    f[2].palette[7][0] = 30;
    f[3].palette[7][0] = 20;
    f[4].palette[7][0] = 20;
    f[5].palette[7][0] = 20;
    auto p = bench::palette_changes(f, Span{0, 5});
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->first, 1u);
    EXPECT_EQ(p->last, 3u);
    Span after = bench::after_palette_changes(f, Span{0, 5});
    EXPECT_EQ(after.first, 3u);
    EXPECT_EQ(after.last, 5u);
    EXPECT_FALSE(bench::palette_changes(f, Span{3, 5}).has_value());
    Span whole = bench::after_palette_changes(f, Span{3, 5});
    EXPECT_EQ(whole.first, 3u);
}

struct CellCase {
    const char* what;
    std::uint8_t ch0, attr0, ch1, attr1;
    bool blink_shown1;
    std::size_t changed;
};

TEST(ChangedCells, CountWhatTheScreenShowsNotTheBytes)
{
    // clang-format off
    const CellCase cases[] = {
        {"same cell",                       'A',  0x07, 'A',  0x07, true,  0},
        {"a blank's foreground is unseen",  0x20, 0x07, 0x20, 0x0F, true,  0},
        {"another blank glyph",             0x20, 0x07, 0x00, 0x07, true,  1},
        {"a glyph's foreground",            'A',  0x07, 'A',  0x0F, true,  1},
        {"a blank's background",            0x20, 0x07, 0x20, 0x17, true,  1},
        {"a glyph",                         'A',  0x07, 'B',  0x07, true,  1},
        {"blinking text hidden",            'A',  0x87, 'A',  0x87, false, 1},
        {"same colours, other attribute",   'A',  0x07, 'A',  0x87, true,  0},
    };
    // clang-format on
    for (const CellCase& c : cases) {
        Frame a = blank_frame(), b = blank_frame();
        put(a, 3, 4, c.ch0, c.attr0);
        put(b, 3, 4, c.ch1, c.attr1);
        b.blink_shown = c.blink_shown1;
        const Frame &fa = a, &fb = b;
        EXPECT_EQ(bench::changed_cells(&fa, fb), c.changed) << c.what;
    }
}

TEST(ChangedCells, APaletteStepChangesTheCellsThatShowItAndANewShapeChangesAll)
{
    Frame a = blank_frame();
    for (int col = 0; col < 10; ++col) put(a, 0, col, 'x', 0x0E);
    Frame b = a;
    b.palette[14][2] = 22;
    const Frame &fa = a, &fb = b;
    EXPECT_EQ(bench::changed_cells(&fa, fb), 10u);
    EXPECT_EQ(bench::changed_cells(nullptr, fa), 2000u);
    Frame tall = blank_frame(50);
    const Frame& ft = tall;
    EXPECT_EQ(bench::changed_cells(&fa, ft), 4000u);
}

TEST(NaiveRenderer, WritesEveryCellWithBothColoursCentredInTheTerminal)
{
    Frame f = blank_frame();
    put(f, 0, 0, 0xDB, 0x0F);  // a full block: three bytes of UTF-8
    const Frame& v = f;
    std::string out;
    bench::naive_render(platform::ColourMode::kTrueColour, 80, 50, v, out);
    const std::string grey_on_black = "\x1b[38;2;170;170;170;48;2;0;0;0m ";
    const std::string block = "\x1b[38;2;255;255;255;48;2;0;0;0m\xe2\x96\x88";
    std::size_t positions = 0;
    for (int y = 0; y < 25; ++y) positions += std::to_string(13 + y).size() + 5;  // ESC [ row ; 1 H
    EXPECT_EQ(out.size(), positions + 1999 * grey_on_black.size() + block.size());
    EXPECT_EQ(out.rfind("\x1b[13;1H", 0), 0u) << "a 25-row frame sits centred in 50 rows";
    EXPECT_NE(out.find(block), std::string::npos);
}

// A run of three frames as the terminal display would write them, in chunks.
struct Stream {
    std::vector<Frame> frames;
    std::vector<std::string> bytes;  // each frame's own
};

Stream three_frames()
{
    Stream s;
    s.frames.assign(4, blank_frame());
    put(s.frames[1], 5, 5, 'A', 0x0E);
    s.frames[2] = s.frames[1];  // nothing a terminal shows differs: no bytes
    s.frames[2].cells[5 * kRowBytes + 5 * 2 + 1] = 0x8E;
    s.frames[2].blink_shown = true;
    s.frames[3] = s.frames[1];
    s.frames[3].palette[14][0] = 10;
    platform::TermRenderer r(platform::ColourMode::kTrueColour);
    r.set_size(80, 50);
    for (std::size_t i = 0; i < s.frames.size(); ++i) {
        std::string out;
        r.render(s.frames[i], out);
        s.bytes.push_back(out);
    }
    return s;
}

TEST(FrameArrival, EachFrameArrivesWithTheChunkThatHoldsItsLastByte)
{
    Stream s = three_frames();
    ASSERT_TRUE(s.bytes[2].empty());
    const std::string enter = "\x1b[?1049h\x1b[?25l", sync_on = "\x1b[?2026h", sync_off = "\x1b[?2026l";
    std::string stream =
        enter + s.bytes[0] + sync_on + s.bytes[1] + sync_off + sync_on + s.bytes[3] + sync_off;
    // Chunks: the enter sequence with half of frame 0; the rest of it with frame 1, ending on
    // frame 1's last byte, as one write usually arrives; then frame 3 with the brackets.
    std::size_t f1_end = enter.size() + s.bytes[0].size() + sync_on.size() + s.bytes[1].size();
    std::vector<bench::Chunk> chunks = {
        {1 * kMs, enter.size() + s.bytes[0].size() / 2},
        {2 * kMs, f1_end},
        {3 * kMs, stream.size()},
    };
    std::vector<std::optional<Nanos>> arrival;
    ASSERT_TRUE(bench::find_frames(s.frames, stream, chunks, 80, 50, arrival));
    ASSERT_EQ(arrival.size(), 4u);
    EXPECT_EQ(arrival[0], 2 * kMs);
    EXPECT_EQ(arrival[1], 2 * kMs);
    EXPECT_FALSE(arrival[2].has_value());
    EXPECT_EQ(arrival[3], 3 * kMs);
}

TEST(FrameArrival, AFrameMissingFromTheStreamIsNoMatch)
{
    Stream s = three_frames();
    std::string stream = s.bytes[0] + s.bytes[3];
    std::vector<bench::Chunk> chunks = {{1 * kMs, stream.size()}};
    std::vector<std::optional<Nanos>> arrival;
    EXPECT_FALSE(bench::find_frames(s.frames, stream, chunks, 80, 50, arrival));
}

// The terminal's side answers each query once, when the query has come in whole, however
// the reads cut it; a palette query only where the terminal is to take the palette.
TEST(TerminalAnswers, EachQueryOnceHoweverTheReadsCutIt)
{
    const std::string out = "\x1b[?2026$pxx\x1b]4;12;?\x1b\\frame\x1b[5nmore\x1b[5n\x1b[c";
    for (std::size_t cut = 1; cut < out.size(); ++cut) {
        bench::TerminalAnswers t;
        t.palette = true;
        std::string got = t.answer(std::string_view(out).substr(0, cut));
        got += t.answer(std::string_view(out).substr(cut));
        EXPECT_EQ(got, "\x1b[?2026;2$y\x1b]4;12;rgb:5c/5c/ff\x1b\\\x1b[0n\x1b[0n\x1b[?62;22c")
            << "cut at " << cut;
    }
    bench::TerminalAnswers plain;
    plain.status_reports = false;
    EXPECT_EQ(plain.answer(out), "\x1b[?2026;2$y\x1b[?62;22c");
}

}  // namespace
