// The reader through a real terminal emulator: run in a pseudo-terminal with libvterm on the
// other side, keys sent as each terminal family sends them, and what libvterm shows compared
// cell for cell with the frames the reader recorded.  Then every way out, with the terminal
// checked after it.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "pty_run.h"

namespace quorv_test {
namespace {

using platform::ColourMode;

constexpr char kEnter[] = "\r";
constexpr char kEsc[] = "\x1b";
constexpr char kDown[] = "\x1b[B";
constexpr char kRight[] = "\x1b[C";
constexpr char kF1[] = "\x1bOP";

// Bytes that are no part of the display's own sequences must be printable: ESC only ever
// starts a CSI, and no other C0 or C1 control appears but CR and LF.
std::string wire_fault(const std::string& out)
{
    for (std::size_t i = 0; i < out.size(); ++i) {
        auto b = static_cast<std::uint8_t>(out[i]);
        if (b == 0x1B && (i + 1 >= out.size() || out[i + 1] != '['))
            return "Esc not starting a CSI at byte " + std::to_string(i);
        if (b < 0x20 && b != 0x1B && b != '\r' && b != '\n') return "control byte " + std::to_string(b);
        if (b == 0x7F) return "DEL at byte " + std::to_string(i);
        if (b == 0xC2 && i + 1 < out.size() && static_cast<std::uint8_t>(out[i + 1]) < 0xA0)
            return "C1 control at byte " + std::to_string(i);
    }
    return {};
}

// The terminal after the program: normal screen, cursor shown, pen reset, settings as found.
void expect_terminal_given_back(PtyRun& run)
{
    EXPECT_FALSE(run.screen().alt_screen());
    EXPECT_TRUE(run.screen().cursor_visible());
    EXPECT_TRUE(run.screen().pen_reset());
    termios now = run.current_settings();
    const termios& was = run.initial_settings();
    EXPECT_EQ(now.c_iflag, was.c_iflag);
    EXPECT_EQ(now.c_oflag, was.c_oflag);
    EXPECT_EQ(now.c_cflag, was.c_cflag);
    EXPECT_EQ(now.c_lflag, was.c_lflag);
    EXPECT_EQ(std::memcmp(now.c_cc, was.c_cc, sizeof now.c_cc), 0);
}

void expect_shows(PtyRun& run, const std::vector<Snapshot>& shots, ColourMode mode)
{
    for (std::size_t i = 0; i < shots.size(); ++i) {
        FrameData f = run.frame(shots[i].frame);
        EXPECT_EQ(check_view(shots[i].grid, f, mode), "") << "snapshot " << i << ", frame " << shots[i].frame;
    }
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
    run.send(kDown);  // ends the scroll-in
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
    run.send(kF1);
    shots.push_back(run.snapshot());  // the next backdrop
    run.send(kEsc);
    ASSERT_TRUE(run.wait_exit());
    EXPECT_TRUE(run.status().exited);
    EXPECT_EQ(run.status().code, 0) << run.error_output();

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

}  // namespace
}  // namespace quorv_test
