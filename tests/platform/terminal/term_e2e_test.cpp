// SPDX-License-Identifier: BSD-2-Clause
// The reader through a real terminal emulator: run in a pseudo-terminal with libvterm on the
// other side, keys sent as each terminal family sends them, and what libvterm shows compared
// cell for cell with the frames the reader recorded.  Then every way out, with the terminal
// checked after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <pty.h>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "formats/sauce.h"
#include "platform/pc/dac.h"
#include "pty_run.h"
#include "tests/support/launch.h"
#include "tests/support/temp_dir.h"

namespace quorv_test {
namespace {

using platform::ColourMode;
using platform::PaletteControl;

constexpr char kEnter[] = "\r";
constexpr char kEsc[] = "\x1b";
constexpr char kDown[] = "\x1b[B";
constexpr char kRight[] = "\x1b[C";
constexpr char kF1[] = "\x1bOP";

// Bytes that are no part of the display's own sequences must be printable: ESC only ever
// starts a CSI, a reverse index, or an OSC or DCS string of printable characters (the
// queries, the palette; the Linux console's palette sequences), and no other C0 or C1
// control appears but CR and LF.
std::string wire_fault(const std::string& out)
{
    for (std::size_t i = 0; i < out.size(); ++i) {
        auto b = static_cast<std::uint8_t>(out[i]);
        if (b == 0x1B && i + 2 < out.size() && out[i + 1] == ']' &&
            (out[i + 2] == 'P' || out[i + 2] == 'R')) {
            std::size_t n = out[i + 2] == 'R' ? 3 : 10;
            for (std::size_t k = 3; k < n; ++k)
                if (i + k >= out.size() || !std::isxdigit(static_cast<unsigned char>(out[i + k])))
                    return "a Linux palette sequence cut short at byte " + std::to_string(i);
            i += n - 1;
            continue;
        }
        if (b == 0x1B && i + 1 < out.size() && (out[i + 1] == ']' || out[i + 1] == 'P')) {
            std::size_t end = out.find("\x1b\\", i + 2);
            if (end == std::string::npos) return "a string never ended at byte " + std::to_string(i);
            for (std::size_t k = i + 2; k < end; ++k)
                if (out[k] < 0x20 || out[k] > 0x7E)
                    return "a control byte inside a string at byte " + std::to_string(k);
            i = end + 1;
            continue;
        }
        if (b == 0x1B && (i + 1 >= out.size() || (out[i + 1] != '[' && out[i + 1] != 'M')))
            return "Esc not starting a CSI or a reverse index at byte " + std::to_string(i);
        if (b < 0x20 && b != 0x1B && b != '\r' && b != '\n') return "control byte " + std::to_string(b);
        if (b == 0x7F) return "DEL at byte " + std::to_string(i);
        if (b == 0xC2 && i + 1 < out.size() && static_cast<std::uint8_t>(out[i + 1]) < 0xA0)
            return "C1 control at byte " + std::to_string(i);
    }
    return {};
}

// The terminal after the program: normal screen, cursor shown, pen reset, palette and
// settings as found, and no answer of the terminal's left for the shell to read.
void expect_terminal_given_back(PtyRun& run)
{
    EXPECT_EQ(testing::PrintToString(run.leftover_input()), testing::PrintToString(std::string()));
    EXPECT_FALSE(run.screen().alt_screen());
    EXPECT_TRUE(run.screen().cursor_visible());
    EXPECT_TRUE(run.screen().pen_reset());
    EXPECT_TRUE(run.screen().palette_as_found());
    termios now = run.current_settings();
    const termios& was = run.initial_settings();
    EXPECT_EQ(now.c_iflag, was.c_iflag);
    EXPECT_EQ(now.c_oflag, was.c_oflag);
    EXPECT_EQ(now.c_cflag, was.c_cflag);
    EXPECT_EQ(now.c_lflag, was.c_lflag);
    EXPECT_EQ(std::memcmp(now.c_cc, was.c_cc, sizeof now.c_cc), 0);
}

void expect_shows(PtyRun& run, const std::vector<Snapshot>& shots, ColourMode mode,
                  PaletteControl palette = PaletteControl::kNone)
{
    for (std::size_t i = 0; i < shots.size(); ++i) {
        FrameData f = run.frame(shots[i].frame);
        EXPECT_EQ(check_view(shots[i].grid, f, mode, palette), "")
            << "snapshot " << i << ", frame " << shots[i].frame;
    }
}

// With the palette in use the terminal's palette holds the frame's 16 colours, each at its
// SGR index (and is the user's own otherwise); empty when it does.
using Palette = std::vector<std::uint8_t>;  // 16 colours, R G B, by SGR index

Palette palette_of(const VtScreen& vt)
{
    Palette p;
    for (int i = 0; i < 16; ++i) p.insert(p.end(), vt.palette(i), vt.palette(i) + 3);
    return p;
}

std::string palette_fault(const Palette& shown, const FrameData& f, PaletteControl palette)
{
    for (int vga = 0; vga < 16; ++vga)
        for (int k = 0; k < 3; ++k) {
            int want = palette == PaletteControl::kNone ? VtScreen::kUserPalette[vga][k]
                                                        : platform::dac_to_8bit(f.palette[vga][k]);
            int index = palette == PaletteControl::kNone ? vga : platform::vga_to_sgr(vga);
            if (shown[static_cast<std::size_t>(index * 3 + k)] != want)
                return "palette entry for colour " + std::to_string(vga) + " is not as it should be";
        }
    return {};
}

// Title, menu, a prose article, the roster, an art piece cut short in its scroll-in, the
// tall piece scaled into 25 rows, F1's new backdrop, and Esc to the farewell.
TEST(TerminalEndToEnd, ARoadThroughTheReader)
{
    PtyRun run;
    std::vector<Snapshot> shots;
    shots.push_back(run.snapshot());  // title
    run.send(kEnter);
    shots.push_back(run.snapshot());  // menu
    run.send(kEnter);
    shots.push_back(run.snapshot());  // the first article: prose
    run.send(kEsc);
    run.settle();
    run.send(std::string(kDown) + kDown + kDown + kEnter);
    shots.push_back(run.snapshot());  // the roster
    run.send(kEsc);
    run.settle();
    run.send(std::string(kRight) + kDown + kEnter);
    run.pump(300);
    run.send(kDown);                  // ends the scroll-in
    shots.push_back(run.snapshot());  // an art piece
    run.send(kEnter);
    run.settle();
    std::string to_tall;
    for (int i = 0; i < 12; ++i) to_tall += kDown;
    run.send(to_tall + kEnter);
    run.pump(300);
    run.send(kDown);
    shots.push_back(run.snapshot());  // the tall piece, two rows a line
    run.send(kEsc);
    run.settle();
    // Keys the menu has no use for, and a mouse report, do nothing; above all they do not
    // end the program as an Esc would.
    run.send("\x1b[15~\x1b[<0;10;5M\x1b[M !!\x1b[1;5D");
    run.settle();
    run.send(kF1);
    shots.push_back(run.snapshot());  // the next backdrop
    run.send(kEsc);
    ASSERT_TRUE(run.wait_exit());
    EXPECT_TRUE(run.status().exited);
    EXPECT_EQ(run.status().code, 0);
    EXPECT_EQ(run.error_output(), "");

    expect_shows(run, shots, ColourMode::kTrueColour);
    EXPECT_EQ(run.frame(shots[5].frame).rows, 50);
    EXPECT_EQ(wire_fault(run.output()), "");

    VtScreen& vt = run.screen();
    EXPECT_EQ(vt.row_text(0), "SHUT UP, QUORV!");
    EXPECT_EQ(vt.cell(0, 0).fg, (VtColour{VtColour::kRgb, 0xFF55FF}));
    EXPECT_EQ(vt.row_text(1), "");
    EXPECT_EQ(vt.cursor_row(), 1);
    EXPECT_EQ(vt.cursor_col(), 0);
    expect_terminal_given_back(run);
}

// Each family's bytes for the keys the reader uses, the second key for F1 (Shift+F1, or
// Ctrl+F1 where Shift+F1 is F11), and the colour mode its TERM implies.  The Linux console
// is one, answering as one, so its palette is the DAC.
struct Family {
    const char* name;
    const char* term;
    ColourMode mode;
    bool linux_console;
    const char* enter;
    const char* up;
    const char* down;
    const char* right;
    const char* left;
    const char* home;
    const char* end;
    const char* pgdn;
    const char* f1;
    const char* f1_second;
};

static const Family kFamilies[] = {
    // name                 TERM                     mode               console  enter      up         down       right      left       home       end        pgdn       f1           second F1
    {"xterm", "xterm-256color", ColourMode::k256, false, "\r", "\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D",
     "\x1b[H", "\x1b[F", "\x1b[6~", "\x1bOP", "\x1b[1;2P"},
    {"xterm_application", "xterm-256color", ColourMode::k256, false, "\x1bOM", "\x1bOA", "\x1bOB", "\x1bOC",
     "\x1bOD", "\x1bOH", "\x1bOF", "\x1b[6~", "\x1bOP", "\x1b[1;5P"},
    {"rxvt", "rxvt-unicode-256color", ColourMode::k256, false, "\r", "\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D",
     "\x1b[7~", "\x1b[8~", "\x1b[6~", "\x1b[11~", "\x1b[11^"},
    // rxvt's Shift+F1 is F11's code.
    {"rxvt_shift_f1", "rxvt-unicode-256color", ColourMode::k256, false, "\r", "\x1b[A", "\x1b[B", "\x1b[C",
     "\x1b[D", "\x1b[7~", "\x1b[8~", "\x1b[6~", "\x1b[11~", "\x1b[23~"},
    {"linux", "linux", ColourMode::k16, true, "\r", "\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D", "\x1b[1~",
     "\x1b[4~", "\x1b[6~", "\x1b[[A", "\x1b[[A"},
    {"tmux", "tmux-256color", ColourMode::k256, false, "\r", "\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D",
     "\x1b[1~", "\x1b[4~", "\x1b[6~", "\x1bOP", "\x1bO2P"},
};

void PrintTo(const Family& f, std::ostream* os) { *os << f.name; }

class FamilyTest : public testing::TestWithParam<Family> {};

INSTANTIATE_TEST_SUITE_P(Families, FamilyTest, testing::ValuesIn(kFamilies),
                         [](const testing::TestParamInfo<Family>& info) {
                             return std::string(info.param.name);
                         });

bool same_frame(const FrameData& a, const FrameData& b)
{
    return a.rows == b.rows && std::memcmp(a.cells, b.cells, sizeof a.cells) == 0 &&
           std::memcmp(a.palette, b.palette, sizeof a.palette) == 0;
}

// The family's keys move the reader exactly as the same keys do in a headless run: the
// menu after Right, Down, F1 and the second F1 key, and an art piece after End, Up, Up,
// Home, Down and PgDn.
TEST_P(FamilyTest, KeysDriveTheReaderAsTheBiosKeysDo)
{
    const Family& k = GetParam();
    RunOptions options;
    options.term = k.term;
    options.colorterm = "";
    options.linux_console = k.linux_console;
    PaletteControl palette = k.linux_console ? PaletteControl::kLinuxConsole : PaletteControl::kNone;
    PtyRun run(options);
    run.settle();
    run.send(k.enter);
    run.settle();
    run.send(std::string(k.right) + k.down + k.f1);
    run.settle();
    run.send(k.f1_second);
    Snapshot menu = run.snapshot();
    Palette menu_palette = palette_of(run.screen());
    run.send(k.enter);
    run.pump(300);
    run.send(std::string(k.end) + k.up + k.up + k.home + k.down + k.pgdn);
    Snapshot art = run.snapshot();
    run.send(std::string(k.enter) + k.left + "\x1b");
    ASSERT_TRUE(run.wait_exit());
    EXPECT_EQ(run.status().code, 0);
    EXPECT_EQ(run.error_output(), "");
    expect_shows(run, {menu, art}, k.mode, palette);
    EXPECT_EQ(palette_fault(menu_palette, run.frame(menu.frame), palette), "");
    // On a console without an alternate screen the screen is cleared for the farewell.
    EXPECT_EQ(run.screen().row_text(0), "SHUT UP, QUORV!");
    expect_terminal_given_back(run);

    static const char kMenuScript[] = "wait:600 Enter wait:1000 Right Down F1 wait:1000 F1 wait:1000\n";
    static const char kArtScript[] =
        "wait:600 Enter wait:1000 Right Down F1 wait:1000 F1 wait:1000 Enter wait:300 End Up Up Home Down PgDn wait:500\n";
    int code = 0;
    const testing_support::TempDir menu_run = run_headless(kMenuScript, code);
    EXPECT_EQ(code, 3);
    const testing_support::TempDir art_run = run_headless(kArtScript, code);
    EXPECT_EQ(code, 3);
    const std::string menu_dir = menu_run.path(), art_dir = art_run.path();
    EXPECT_TRUE(same_frame(run.frame(menu.frame), load_frame(menu_dir, count_frames(menu_dir) - 1)));
    EXPECT_TRUE(same_frame(run.frame(art.frame), load_frame(art_dir, count_frames(art_dir) - 1)));
}

// Behind tmux, Esc and a key pressed within tmux's escape-time come as one sequence (\e\e[B):
// both act, as Esc and then the key do in a headless run.
TEST(TerminalEndToEnd, EscAndAKeyInOneSequenceBothAct)
{
    RunOptions options;
    options.term = "tmux-256color";
    options.colorterm = "";
    PtyRun run(options);
    run.settle();
    run.send(kEnter);
    run.settle();
    run.send(kEnter);
    run.settle();
    run.send("\x1b\x1b[B");
    Snapshot menu = run.snapshot();
    run.send(kEsc);
    ASSERT_TRUE(run.wait_exit());
    EXPECT_EQ(run.status().code, 0);
    int code = 0;
    const testing_support::TempDir headless =
        run_headless("wait:600 Enter wait:1000 Enter wait:1000 Esc Down wait:1000\n", code);
    EXPECT_EQ(code, 3);
    const std::string dir = headless.path();
    EXPECT_TRUE(same_frame(run.frame(menu.frame), load_frame(dir, count_frames(dir) - 1)));
}

struct ModeCase {
    const char* name;
    const char* term;
    const char* colorterm;
    bool asked;              // the terminal reads back a 24-bit colour
    PaletteControl palette;  // the terminal answers for its palette (OSC 4), or is a Linux console
    ColourMode mode;
    const char* sgr;  // the foreground form the mode uses
    int levels;       // distinct brightnesses a fade shows at the least, each way
};

static const ModeCase kModes[] = {
    // name          TERM              COLORTERM    asked  palette                        mode                     SGR         levels
    {"truecolour", "xterm-256color", "truecolor", false, PaletteControl::kNone, ColourMode::kTrueColour,
     "38;2;", 8},
    {"asked", "xterm-256color", "", true, PaletteControl::kNone, ColourMode::kTrueColour, "38;2;", 8},
    {"colours256", "xterm-256color", "", false, PaletteControl::kNone, ColourMode::k256, "38;5;", 4},
    {"colours16", "linux", "", false, PaletteControl::kNone, ColourMode::k16, "[9", 3},
    {"palette", "xterm-256color", "", false, PaletteControl::kOsc4, ColourMode::k256, "\x1b]4;", 8},
    {"linux", "linux", "", false, PaletteControl::kLinuxConsole, ColourMode::k16, "\x1b]P", 8},
};

void PrintTo(const ModeCase& m, std::ostream* os) { *os << m.name; }

class FadeTest : public testing::TestWithParam<ModeCase> {};

INSTANTIATE_TEST_SUITE_P(Modes, FadeTest, testing::ValuesIn(kModes),
                         [](const testing::TestParamInfo<ModeCase>& info) {
                             return std::string(info.param.name);
                         });

// The title fades out and the menu fades in.  The terminal claims synchronized output, so
// every frame comes as one update; each is replayed on its own and must match a recorded
// frame, in order, its palette too where the palette is the DAC, and the matched frames'
// brightness must go down to black and back.  An update is never ended twice.
TEST_P(FadeTest, AFadeStepsDownAndBackFrameByFrame)
{
    const ModeCase& m = GetParam();
    RunOptions options;
    options.term = m.term;
    options.colorterm = m.colorterm;
    options.answer_sync = true;
    options.answer_direct_colour = m.asked;
    options.answer_palette = m.palette == PaletteControl::kOsc4;
    options.linux_console = m.palette == PaletteControl::kLinuxConsole;
    PtyRun run(options);
    run.settle();
    std::size_t from = run.output().size();
    run.send(kEnter);
    run.settle();
    std::size_t to = run.output().size();
    run.send(kEsc);
    ASSERT_TRUE(run.wait_exit());
    ASSERT_EQ(run.status().code, 0) << run.error_output();
    const std::string& out = run.output();
    EXPECT_NE(out.find(m.sgr), std::string::npos);

    static const std::string kBegin = "\x1b[?2026h", kEnd = "\x1b[?2026l";
    VtScreen replay(25, 80);
    replay.linux_console(options.linux_console);
    VtColour black = expected_colour8(m.mode, 0, 0, 0);
    std::size_t at = 0;
    int next_frame = 0, frames = run.frame_count(), updates = 0;
    std::vector<int> brightness;
    bool reached_black = false;
    for (;;) {
        std::size_t begin = out.find(kBegin, at);
        if (begin == std::string::npos || begin >= to) break;
        std::size_t end = out.find(kEnd, begin);
        ASSERT_NE(end, std::string::npos) << "an update that never ends";
        ASSERT_FALSE(out.find(kBegin, begin + 1) < end) << "an update inside an update";
        replay.feed(std::string_view(out).substr(at, end + kEnd.size() - at));
        at = end + kEnd.size();
        ++updates;
        if (begin < from) continue;
        CellGrid grid = replay.grid();
        int matched = -1;
        for (int i = next_frame; i < frames && matched < 0; ++i) {
            FrameData f = run.frame(i);
            if (check_view(grid, f, m.mode, m.palette).empty() &&
                palette_fault(palette_of(replay), f, m.palette).empty())
                matched = i;
        }
        ASSERT_GE(matched, 0) << "update " << updates << " shows no recorded frame after frame "
                              << next_frame;
        next_frame = matched;
        FrameData f = run.frame(matched);
        int bright = 0;
        for (auto& c : f.palette) bright = std::max({bright, int(c[0]), int(c[1]), int(c[2])});
        brightness.push_back(bright);
        bool black_screen = true;
        for (const VtCell& c : grid.cells) black_screen = black_screen && c.ch == U' ' && c.bg == black;
        reached_black = reached_black || black_screen || (m.palette != PaletteControl::kNone && bright == 0);
    }
    std::size_t begins = 0, ends = 0;
    for (std::size_t at = 0; (at = out.find("\x1b[?2026", at)) != std::string::npos; at += 8) {
        if (out[at + 7] != 'h' && out[at + 7] != 'l') continue;  // the query
        bool begin = out[at + 7] == 'h';
        ASSERT_EQ(begin ? begins : ends + 1, begin ? ends : begins)
            << "an update begun twice or ended twice at byte " << at;
        (begin ? begins : ends) += 1;
    }
    EXPECT_EQ(begins, ends);
    ASSERT_FALSE(brightness.empty());
    EXPECT_TRUE(reached_black);
    auto lowest = std::min_element(brightness.begin(), brightness.end());
    EXPECT_GE(brightness.front(), 48);
    EXPECT_EQ(brightness.back(), 63);
    std::set<int> down(brightness.begin(), lowest + 1), up(lowest, brightness.end());
    EXPECT_GE(static_cast<int>(down.size()), m.levels);
    EXPECT_GE(static_cast<int>(up.size()), m.levels);
    EXPECT_TRUE(std::is_sorted(brightness.begin(), lowest + 1, std::greater<int>()));
    EXPECT_TRUE(std::is_sorted(lowest, brightness.end()));
}

// A terminal that is behind (its answers to the reader's status queries come late) is sent
// the latest frame once it has caught up, not every frame: a fade keeps its time with fewer
// steps, and what the terminal ends up showing is the last frame.
TEST(TerminalEndToEnd, ATerminalBehindGetsTheLatestFrameNotEvery)
{
    RunOptions options;
    options.answer_sync = true;
    options.status_delay_ms = 120;
    PtyRun run(options);
    run.settle();
    std::size_t from = run.output().size();
    int first = run.latest_frame();
    run.send(kEnter);
    Snapshot menu = run.snapshot();
    int presented = menu.frame - first;
    std::size_t updates = 0;
    for (std::size_t at = run.output().find("\x1b[?2026h", from); at != std::string::npos;
         at = run.output().find("\x1b[?2026h", at + 1))
        ++updates;
    run.send(kEsc);
    ASSERT_TRUE(run.wait_exit());
    EXPECT_EQ(run.status().code, 0);
    expect_shows(run, {menu}, ColourMode::kTrueColour);
    // The title's fade-out and the menu's fade-in present some thirty frames in 0.7 s.
    EXPECT_GT(presented, 25);
    EXPECT_LT(updates * 4, static_cast<std::size_t>(presented) * 3);
    EXPECT_GT(updates, 2u);
}

// 80x24, xterm's own size: the 25-row screens lose their last row, the tall piece is shown
// scaled without its last scaled line.
TEST(TerminalEndToEnd, TwentyFourRowsCutTheBottomRow)
{
    RunOptions options;
    options.rows = 24;
    PtyRun run(options);
    std::vector<Snapshot> shots;
    shots.push_back(run.snapshot());
    run.send(kEnter);
    shots.push_back(run.snapshot());
    std::string to_tall = kRight;
    for (int i = 0; i < 13; ++i) to_tall += kDown;
    run.send(to_tall + kEnter);
    run.pump(300);
    run.send(kDown);
    shots.push_back(run.snapshot());  // the tall piece
    run.send(kEsc);
    run.settle();
    run.send(kEsc);
    ASSERT_TRUE(run.wait_exit());
    EXPECT_EQ(run.status().code, 0);
    EXPECT_EQ(run.frame(shots.back().frame).rows, 50);
    expect_shows(run, shots, ColourMode::kTrueColour);
    EXPECT_EQ(run.screen().row_text(0), "SHUT UP, QUORV!");
}

std::string all_text(const CellGrid& g)
{
    std::string s;
    for (int r = 0; r < g.rows; ++r) {
        for (int c = 0; c < g.cols; ++c) s += utf8(g.cell(r, c).ch);
        s += '\n';
    }
    return s;
}

// Too few rows: the screen scaled; too few columns: the notice; large enough again: the
// screen whole, at once.
TEST(TerminalEndToEnd, ASmallTerminalScalesThenTellsThenComesBack)
{
    RunOptions options;
    options.rows = 20;
    PtyRun run(options);
    std::vector<Snapshot> shots;
    shots.push_back(run.snapshot());
    run.resize(20, 60);
    Snapshot notice = run.snapshot();
    std::string text = all_text(notice.grid);
    EXPECT_NE(text.find("80x25"), std::string::npos) << text;
    EXPECT_NE(text.find("80x13"), std::string::npos) << text;
    EXPECT_NE(text.find("60x20"), std::string::npos) << text;
    run.resize(25, 80);
    shots.push_back(run.snapshot());
    run.send(kEnter);
    shots.push_back(run.snapshot());
    run.send(kEsc);
    ASSERT_TRUE(run.wait_exit());
    EXPECT_EQ(run.status().code, 0);
    expect_shows(run, shots, ColourMode::kTrueColour);
}

TEST(TerminalEndToEnd, AResizeDuringAScrollInRepaintsCentred)
{
    PtyRun run;
    run.settle();
    run.send(kEnter);
    run.settle();
    run.send(std::string(kRight) + kDown + kEnter);
    run.pump(400);
    run.resize(31, 101);
    run.pump(300);
    run.send(kDown);
    Snapshot art = run.snapshot();
    run.send(std::string(kEnter) + kEsc);
    ASSERT_TRUE(run.wait_exit());
    EXPECT_EQ(run.status().code, 0);
    expect_shows(run, {art}, ColourMode::kTrueColour);
}

struct WayOut {
    const char* name;
    const char* keys;  // sent to the terminal, or
    int signal;        // sent to the process
    int exit_code;     // the exit code, or
    int killed_by;     // the signal it dies of
};

static const WayOut kWaysOut[] = {
    // name       keys     signal    exit  killed by
    {"CtrlC", "\x03", 0, 130, 0},        {"CtrlBackslash", "\x1c", 0, 131, 0},
    {"Sigterm", "", SIGTERM, 143, 0},    {"Sighup", "", SIGHUP, 129, 0},
    {"Sigint", "", SIGINT, 130, 0},      {"Segv", "", SIGSEGV, -1, SIGSEGV},
    {"Abort", "", SIGABRT, -1, SIGABRT}, {"Bus", "", SIGBUS, -1, SIGBUS},
};

void PrintTo(const WayOut& w, std::ostream* os) { *os << w.name; }

class WayOutTest : public testing::TestWithParam<WayOut> {};

INSTANTIATE_TEST_SUITE_P(Signals, WayOutTest, testing::ValuesIn(kWaysOut),
                         [](const testing::TestParamInfo<WayOut>& info) {
                             return std::string(info.param.name);
                         });

TEST_P(WayOutTest, GivesTheTerminalBack)
{
    const WayOut& w = GetParam();
    RunOptions options;
    options.answer_palette = true;  // the palette, too, is given back
    PtyRun run(options);
    run.send(kEnter);
    run.settle();
    ASSERT_TRUE(run.screen().alt_screen());
    ASSERT_FALSE(run.screen().palette_as_found());
    if (w.signal)
        run.signal(w.signal);
    else
        run.send(w.keys);
    ASSERT_TRUE(run.wait_exit());
    if (w.killed_by) {
        EXPECT_FALSE(run.status().exited);
        EXPECT_EQ(run.status().signal, w.killed_by);
    } else {
        EXPECT_TRUE(run.status().exited);
        EXPECT_EQ(run.status().code, w.exit_code);
    }
    EXPECT_EQ(wire_fault(run.output()), "");
    expect_terminal_given_back(run);
}

// A signal in the middle of a fade, with synchronized output in use: the update under way
// is ended before the terminal is given back.
TEST(TerminalEndToEnd, ASignalDuringAFadeEndsTheUpdate)
{
    RunOptions options;
    options.answer_sync = true;
    PtyRun run(options);
    run.settle();
    run.send(kEnter);
    run.pump(120);
    run.signal(SIGTERM);
    ASSERT_TRUE(run.wait_exit());
    EXPECT_EQ(run.status().code, 143);
    const std::string& out = run.output();
    EXPECT_GT(out.rfind("\x1b[?2026l"), out.rfind("\x1b[?2026h"));
    EXPECT_EQ(wire_fault(out), "");
    expect_terminal_given_back(run);
}

// A terminal that stops reading (a stalled SSH session) while the title fades out, every
// frame a long write: a signal still ends the program, with the signal's code.  A terminal
// that reads again at once gets the rest of the frame and is given back whole; one that does
// not is given up on, and the program ends all the same with the settings as found, the
// bytes that give the terminal back waiting for it in place of the rest of the frame.
struct StalledEnd {
    const char* name;
    int signal;
    bool reads_again;
};
// clang-format off
const StalledEnd kStalledEnds[] = {
    // name               signal    reads_again
    {"TermNeverRead",     SIGTERM,  false},
    {"CtrlCNeverRead",    SIGINT,   false},
    {"HangUpNeverRead",   SIGHUP,   false},
    {"TermThenReadAgain", SIGTERM,  true},
};
// clang-format on

TEST(TerminalEndToEnd, ASignalEndsTheProgramWhileTheTerminalStopsReading)
{
    using namespace std::chrono;
    for (const StalledEnd& c : kStalledEnds) {
        SCOPED_TRACE(c.name);
        PtyRun run;
        run.settle();
        run.send(kEnter);
        // Nothing is read: the terminal's buffer fills and the reader's write has to wait.
        std::this_thread::sleep_for(milliseconds(1200));
        EXPECT_GT(run.unread_bytes(), 0);
        ASSERT_TRUE(run.status().running);
        run.signal(c.signal);
        auto sent = steady_clock::now();
        bool ended = c.reads_again ? run.wait_exit(5000) : run.wait_exit_unread(5000);
        auto took = duration_cast<milliseconds>(steady_clock::now() - sent).count();
        ASSERT_TRUE(ended) << "still running " << took << " ms after the signal";
        EXPECT_LT(took, 3000);  // a guard against hanging only; the goal is measured apart
        EXPECT_TRUE(run.status().exited);
        EXPECT_EQ(run.status().code, 128 + c.signal);
        while (run.pump(50)) {  // the terminal wakes up and reads what is left
        }
        if (c.reads_again) {
            EXPECT_EQ(wire_fault(run.output()), "");
        } else {
            // Woken after the program has gone, the terminal answers the status queries it
            // still held, with no one left to read the answers but the shell.
            run.leftover_input();
        }
        expect_terminal_given_back(run);
    }
}

TEST(TerminalEndToEnd, CtrlZStopsWithTheTerminalGivenBackAndContinuingRepaints)
{
    RunOptions options;
    options.answer_palette = true;
    PtyRun run(options);
    run.send(kEnter);
    run.settle();
    run.send("\x1a");
    ASSERT_TRUE(run.wait_stopped());
    EXPECT_EQ(run.status().signal, SIGTSTP);
    run.pump(100);
    expect_terminal_given_back(run);

    run.screen().feed("\x1b[2J");  // whatever the shell did meanwhile
    run.signal(SIGCONT);
    ASSERT_TRUE(run.wait_continued());
    Snapshot back = run.snapshot();
    EXPECT_TRUE(run.screen().alt_screen());
    EXPECT_FALSE(run.current_settings().c_lflag & ICANON);
    Palette back_palette = palette_of(run.screen());
    run.send(kEsc);
    ASSERT_TRUE(run.wait_exit());
    EXPECT_EQ(run.status().code, 0);
    EXPECT_EQ(palette_fault(back_palette, run.frame(back.frame), PaletteControl::kOsc4), "");
    expect_shows(run, {back}, ColourMode::kTrueColour, PaletteControl::kOsc4);
    expect_terminal_given_back(run);
}

// A stop that cannot be caught: on continuing, raw mode is set again and the screen
// repainted, whatever happened to the terminal meanwhile.
TEST(TerminalEndToEnd, ContinuingAfterAnUncaughtStopRepaints)
{
    PtyRun run;
    run.settle();
    run.signal(SIGSTOP);
    ASSERT_TRUE(run.wait_stopped());
    run.screen().feed("\x1b[2Jscribble");
    run.set_settings(run.initial_settings());  // as a shell would while the job is stopped
    run.signal(SIGCONT);
    ASSERT_TRUE(run.wait_continued());
    Snapshot back = run.snapshot();
    EXPECT_FALSE(run.current_settings().c_lflag & ICANON);
    run.send(kEnter);
    run.settle();
    run.send(kEsc);
    ASSERT_TRUE(run.wait_exit());
    EXPECT_EQ(run.status().code, 0);
    expect_shows(run, {back}, ColourMode::kTrueColour);
}

TEST(TerminalEndToEnd, TheTerminalGoingAwayEndsWith129)
{
    PtyRun run;
    run.send(kEnter);
    run.settle();
    run.hang_up();
    ASSERT_TRUE(run.wait_exit());
    EXPECT_TRUE(run.status().exited);
    EXPECT_EQ(run.status().code, 129);
}

// A fatal message stays readable on the normal screen after the program has gone.
TEST(TerminalEndToEnd, AFatalMessageStaysOnTheNormalScreen)
{
    testing_support::TempDir nodata("quorv-nodata");
    RunOptions options;
    options.cwd = nodata.path();
    PtyRun run(options);
    run.settle();
    run.send(kEnter);
    run.settle();
    run.send(kEnter);
    ASSERT_TRUE(run.wait_exit());
    EXPECT_EQ(run.status().code, 1);
    EXPECT_NE(run.screen().row_text(0).find("data file is missing"), std::string::npos)
        << run.screen().row_text(0);
    EXPECT_EQ(run.screen().cursor_row(), 1);
    EXPECT_EQ(run.screen().cursor_col(), 0);
    expect_terminal_given_back(run);
    ::rmdir(options.cwd.c_str());
}

// A terminal that says it has 65535x65535 cells, or 2000x2000: the reader runs in it as in
// any other and ends promptly on Esc.
TEST(TerminalEndToEnd, AHugeTerminalRunsAsAnyOther)
{
    for (int size : {65535, 2000}) {
        SCOPED_TRACE(size);
        RunOptions options;
        options.said_rows = options.said_cols = size;
        PtyRun run(options);
        ASSERT_TRUE(run.settle());
        run.send(kEnter);
        ASSERT_TRUE(run.settle());
        run.send(kEsc);
        ASSERT_TRUE(run.wait_exit());
        EXPECT_TRUE(run.status().exited);
        EXPECT_EQ(run.status().code, 0);
        expect_terminal_given_back(run);
    }
}

// A dumb terminal can neither move the cursor nor show colours: the reader says so in one
// line and ends with code 2, without a byte to the terminal or a change to its settings.
TEST(TerminalEndToEnd, ADumbTerminalIsRefusedInOneLine)
{
    RunOptions options;
    options.term = "dumb";
    options.colorterm = "";
    PtyRun run(options);
    ASSERT_TRUE(run.wait_exit());
    EXPECT_TRUE(run.status().exited);
    EXPECT_EQ(run.status().code, 2);
    std::string said = run.error_output();
    EXPECT_EQ(said.rfind("quorv: ", 0), 0u) << said;
    EXPECT_NE(said.find("TERM=dumb"), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    EXPECT_EQ(run.output(), "");
    EXPECT_EQ(run.current_settings().c_lflag, run.initial_settings().c_lflag);
}

// Inside tmux, what tmux says of the terminal outside decides 24-bit colour (here a stand-in
// for tmux's client, on PATH): the scaled view's mixed colours go out as 24-bit colours where
// tmux says the terminal has RGB, as 256-colour ones where it does not.
TEST(TerminalEndToEnd, InsideTmuxTheOuterTerminalsWordDecidesTwentyFourBitColour)
{
    testing_support::TempDir folder("quorv-tmux");
    std::string dir = folder.path();
    const char* path = std::getenv("PATH");
    for (bool rgb : {true, false}) {
        SCOPED_TRACE(rgb ? "RGB" : "no RGB");
        std::string tmux = dir + "/tmux";
        std::ofstream(tmux) << "#!/bin/sh\necho '256,bpaste," << (rgb ? "RGB," : "") << "title'\n";
        ::chmod(tmux.c_str(), 0755);
        RunOptions options;
        options.rows = 13;
        options.term = "tmux-256color";
        options.colorterm = "";
        options.env = {"TMUX=/tmp/quorv-no-tmux,1,0", "PATH=" + dir + ":" + (path ? path : "/usr/bin:/bin")};
        PtyRun run(options);
        run.settle();
        // What the reader drew, after its start-up queries (one of which sets a 24-bit colour).
        std::string out = run.output().substr(run.output().find("\x1b[c") + 1);
        EXPECT_EQ(out.find("8;2;") != std::string::npos, rgb);
        EXPECT_EQ(out.find("8;5;") != std::string::npos, !rgb);
    }
}

// Without a terminal on both standard input and output the reader says what it needs; over
// SSH, the one thing a remote user can do about it.
TEST(TerminalEndToEnd, NotATerminalIsRefusedWithAHint)
{
    for (auto [input_is_terminal, ssh] : {std::pair{false, false}, {true, false}, {false, true}}) {
        SCOPED_TRACE(ssh ? "over SSH" : input_is_terminal ? "output not a terminal" : "neither a terminal");
        int master = -1, slave = -1;
        if (input_is_terminal) {
            ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        }
        auto read_file = [](const std::string& path) {
            std::ifstream in(path);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        testing_support::TempDir folder("quorv-no-terminal");
        testing_support::Launch l;
        l.program = build_dir() + "/quorv";
        l.dir = build_dir();
        l.stdin_path = input_is_terminal ? ::ptsname(master) : "";
        l.stdout_path = (folder / "stdout.txt").string();
        l.stderr_path = (folder / "stderr.txt").string();
        l.env = {{"QUORV_DISPLAY", "terminal"}, {"SSH_CONNECTION", std::nullopt}};
        if (ssh) l.env["SSH_CONNECTION"] = "192.0.2.1 50000 192.0.2.2 22";
        testing_support::Ended ended = testing_support::launch(l);
        std::string message = read_file(l.stderr_path);
        EXPECT_TRUE(ended.exited());
        EXPECT_EQ(ended.code(), 2);
        EXPECT_NE(message.find("interactive terminal"), std::string::npos) << message;
        if (ssh) {
            EXPECT_NE(message.find("connect with ssh -t"), std::string::npos) << message;
            EXPECT_EQ(message.find("QUORV_DISPLAY"), std::string::npos) << message;
        } else {
            EXPECT_NE(message.find("QUORV_DISPLAY=headless"), std::string::npos) << message;
        }
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_EQ(read_file(l.stdout_path), "") << "nothing on standard output";
        for (int fd : {master, slave})
            if (fd >= 0) ::close(fd);
    }
}

// A program that turns blink off and loads its own font: its 16 backgrounds are 16 colours
// (bright ones where bit 7 is set), in direct colour or among the terminal's 16 when the
// palette stands for the DAC, and what the terminal cannot draw, the font, is said once on
// standard error when the terminal is given back.
TEST(TerminalEndToEnd, IceBackgroundsAreBrightAndAnOwnFontIsSaidOnce)
{
    struct Case {
        bool palette;
        VtColour blue, bright_blue;
    };
    const Case cases[] = {
        {false, {VtColour::kRgb, 0x0000AA}, {VtColour::kRgb, 0x5555FF}},
        {true, {VtColour::kIndexed, 4}, {VtColour::kIndexed, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.palette ? "palette" : "direct colour");
        RunOptions o;
        o.program = "tests/vga-art-program";
        o.answer_palette = c.palette;
        PtyRun run(o);
        run.settle();
        VtScreen& vt = run.screen();
        EXPECT_EQ(vt.row_text(0), "ABCDEFGHIJKLMNOP");
        EXPECT_EQ(vt.cell(0, 1).bg, c.blue);
        EXPECT_EQ(vt.cell(0, 9).bg, c.bright_blue);
        run.send(kEnter);
        ASSERT_TRUE(run.wait_exit());
        EXPECT_EQ(run.status().code, 0);
        EXPECT_EQ(run.error_output(),
                  "quorv: the screen's font of its own (256 glyphs) was shown as CP437 characters: a "
                  "terminal draws characters, not glyphs\n");
    }
}

// A piece whose SAUCE asks for iCE colours and names its font, opened with `quorv PIECE` in
// a real pseudo-terminal: its blinking backgrounds come as bright ones, its bytes as the
// characters of the code page its font draws.
TEST(TerminalEndToEnd, APieceShowsItsIceBackgroundsAndItsCodePage)
{
    struct Case {
        const char* font;
        std::u32string shown;  // bytes 80h-82h, then an X
    };
    const Case cases[] = {
        {"IBM VGA", U"\u00C7\u00FC\u00E9X"},
        {"IBM VGA 866", U"\u0410\u0411\u0412X"},
        {"IBM EGA 737", U"\u0391\u0392\u0393X"},
        {"IBM VGA 720", U"\u00C7\u00FC\u00E9X"},  // a page without a table here: CP437's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        testing_support::TempDir dir("quorv-piece");
        std::string body = "\x1b[0;5;44m\x80\x81\x82\x1b[0;44mX\r\n";
        formats::Sauce sauce;
        sauce.title = "Colours";
        sauce.data_type = 1;
        sauce.file_type = 1;
        sauce.tinfo[0] = 80;
        sauce.tinfo[1] = 1;
        sauce.flags = 1;
        sauce.font = c.font;
        std::vector<std::uint8_t> record =
            formats::write_sauce(sauce, static_cast<std::uint32_t>(body.size()));
        std::ofstream(dir / "piece.ans", std::ios::binary)
            << body << '\x1a' << std::string(record.begin(), record.end());
        RunOptions o;
        o.args = {(dir / "piece.ans").string()};
        PtyRun run(o);
        run.settle(500);
        VtScreen& vt = run.screen();
        int row = -1;
        for (int y = 0; y < vt.rows() && row < 0; ++y)
            if (vt.cell(y, 3).ch == U'X' && vt.cell(y, 3).bg == (VtColour{VtColour::kRgb, 0x0000AA})) row = y;
        std::string shown;
        for (int y = 0; y < vt.rows(); ++y) shown += vt.row_text(y) + "\n";
        ASSERT_GE(row, 0) << "the piece is not on the screen:\n" << shown;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(vt.cell(row, k).ch, c.shown[static_cast<std::size_t>(k)]) << k;
            EXPECT_EQ(vt.cell(row, k).bg, (VtColour{VtColour::kRgb, 0x5555FF})) << k;
        }
        run.send(kEsc);
        ASSERT_TRUE(run.wait_exit());
        EXPECT_EQ(run.status().code, 0);
        EXPECT_EQ(run.error_output(), "");
    }
}

}  // namespace
}  // namespace quorv_test
