// SPDX-License-Identifier: BSD-2-Clause
// The reader in its window on an X server of its own: every case runs under a fresh
// xvfb-run (see CMakeLists.txt), keys are typed with xdotool, and the screen, taken with
// ImageMagick's import, is held pixel for pixel against the rasteriser's picture of the frame
// the reader recorded, scaled to the window's size.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/pc/recording.h"
#include "platform/picture/raster.h"
#include "tests/platform/window/x_close.h"
#include "tests/support/launch.h"
#include "tests/support/window_reader.h"
#include "tests/tools/quorv_pack/png_pixels.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using platform::Frame;
using testing_support::byte_of;
using testing_support::expect_window_shows;
using testing_support::Geometry;
using testing_support::picture_of;
using testing_support::wait_for_size;
using Reader = testing_support::WindowReader;

std::string read_file(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string text_at(const Frame& f, int row, int col, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(f.cells[row * kRowBytes + (col + i) * 2]);
    return s;
}

// Title, menu, an art piece, F1, Esc, the farewell: each still screen is the recorded frame.
TEST(WindowEndToEnd, Road)
{
    Reader r({"--display", "window"});
    ASSERT_NE(r.window(), 0u);
    r.focus();
    Geometry g = r.geometry();
    EXPECT_EQ(g.width, 1440);  // twice the picture at 4:3, on a 1600x1200 screen
    EXPECT_EQ(g.height, 1080);

    std::vector<Frame> f = r.still();
    ASSERT_FALSE(f.empty());
    expect_window_shows(r, f.back(), false, "title");

    r.keys({"Return"});
    f = r.still();
    EXPECT_EQ(text_at(f.back(), 0, 1, 11), "INFO./MISC.");
    expect_window_shows(r, f.back(), false, "menu");

    r.keys({"Right", "Down", "Return"});
    f = r.still();
    EXPECT_NE(text_at(f.back(), 0, 1, 11), "INFO./MISC.");
    expect_window_shows(r, f.back(), false, "art");

    r.keys({"Escape"});
    Frame menu = r.still().back();
    r.keys({"F1"});
    f = r.still();
    EXPECT_NE(std::memcmp(f.back().cells, menu.cells, sizeof menu.cells), 0) << "F1 changed the backdrop";
    expect_window_shows(r, f.back(), false, "backdrop");

    r.keys({"Escape"});
    EXPECT_EQ(r.wait_exit(30s), 0) << r.stderr_text();
    f = r.frames();
    ASSERT_FALSE(f.empty());
    EXPECT_EQ(text_at(f.back(), 0, 0, 15), "SHUT UP, QUORV!");
    EXPECT_EQ(r.stderr_text(), "");
}

// Alt+Enter takes the window to full screen and back; it needs a window manager, the
// smallest there is.  Square pixels leave black above and below in full screen.
TEST(WindowEndToEnd, AltEnterTogglesFullScreen)
{
    testing_support::Launch evilwm;
    evilwm.program = "evilwm";
    evilwm.args = {"-fn", "fixed"};
    evilwm.search_path = true;
    evilwm.stdout_path = evilwm.stderr_path = "/dev/null";
    pid_t wm = testing_support::start(evilwm);
    std::this_thread::sleep_for(500ms);
    int status = 0;
    if (::waitpid(wm, &status, WNOHANG) == wm) GTEST_SKIP() << "evilwm did not start";

    {
        Reader r({"--display", "window", "--square-pixels"});
        ASSERT_NE(r.window(), 0u);
        r.focus();
        r.keys({"Return"});
        Frame menu = r.still().back();
        Geometry g = r.geometry();
        EXPECT_EQ(g.width, 1440);
        EXPECT_EQ(g.height, 800);
        expect_window_shows(r, menu, true, "windowed");

        const std::size_t shown = r.frames().size();
        r.keys({"alt+Return"});
        g = wait_for_size(r, 1600, 1200);
        EXPECT_EQ(g.width, 1600);
        EXPECT_EQ(g.height, 1200);
        EXPECT_EQ(r.quiet().size(), shown) << "full screen showed a new frame";
        expect_window_shows(r, menu, true, "full screen");

        r.keys({"alt+Return"});
        g = wait_for_size(r, 1440, 800);
        EXPECT_EQ(g.width, 1440);
        expect_window_shows(r, menu, true, "windowed again");
        // Neither press reached the reader: it is at the menu as it was.
        EXPECT_EQ(std::memcmp(r.frames().back().cells, menu.cells, sizeof menu.cells), 0);

        ::kill(r.pid(), SIGTERM);
        EXPECT_EQ(r.wait_exit(10s), 128 + SIGTERM);
    }
    ::kill(wm, SIGTERM);
    ::waitpid(wm, nullptr, 0);
}

// PrintScreen writes the rasteriser's picture of what is shown, never over another file;
// Ctrl+C in the terminal that started the reader ends it with 130.
TEST(WindowEndToEnd, PrintScreenSavesThePictureAndCtrlCEnds)
{
    Reader r({"--display", "window"});
    ASSERT_NE(r.window(), 0u);
    r.focus();
    r.keys({"Return"});
    Frame menu = r.still().back();
    r.keys({"Print", "Print"});

    std::vector<std::string> names;
    const std::regex line("quorv: screenshot saved as (quorv-[0-9]{8}-[0-9]{6}(-[0-9]+)?\\.png)");
    for (auto deadline = Clock::now() + 10s; names.size() < 2 && Clock::now() < deadline;
         std::this_thread::sleep_for(50ms)) {
        names.clear();
        std::istringstream in(r.stderr_text());
        for (std::string l; std::getline(in, l);) {
            std::smatch m;
            if (std::regex_match(l, m, line))
                names.push_back(m[1]);
            else
                ADD_FAILURE() << "on standard error: " << l;
        }
    }
    ASSERT_EQ(names.size(), 2u) << r.stderr_text();
    EXPECT_NE(names[0], names[1]);

    std::vector<std::uint32_t> want = picture_of(menu);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string bytes = read_file(r.dir() / name);
        pngtest::Image img;
        std::string error;
        ASSERT_TRUE(pngtest::decode_png({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()},
                                        img, error))
            << error;
        ASSERT_EQ(img.width, static_cast<std::uint32_t>(platform::kPictureWidth));
        ASSERT_EQ(img.height, static_cast<std::uint32_t>(platform::kPictureHeight));
        int differ = 0;
        for (std::size_t i = 0; i < want.size(); ++i) {
            std::uint32_t rgb = (std::uint32_t{byte_of(want[i], 0)} << 16) |
                                (std::uint32_t{byte_of(want[i], 1)} << 8) | byte_of(want[i], 2);
            differ += img.rgb[i] == rgb ? 0 : 1;
        }
        EXPECT_EQ(differ, 0);
    }

    ::kill(r.pid(), SIGINT);
    EXPECT_EQ(r.wait_exit(10s), 130);
}

// Started from a desktop with no terminal, the reader opens its window by itself; closing
// the window ends it at once with exit code 0: nothing more is shown, the farewell least of all.
TEST(WindowEndToEnd, ClosingTheWindowEndsTheReader)
{
    Reader r({});
    ASSERT_NE(r.window(), 0u);
    std::vector<Frame> f = r.still();
    ASSERT_FALSE(f.empty());
    ASSERT_TRUE(window_test::ask_window_to_close(r.window()));
    EXPECT_EQ(r.wait_exit(10s), 0) << r.stderr_text();
    std::vector<Frame> after = r.frames();
    ASSERT_FALSE(after.empty());
    EXPECT_NE(text_at(after.back(), 0, 0, 15), "SHUT UP, QUORV!");
    EXPECT_EQ(after.size(), f.size()) << "the reader showed more after the window was asked to close";
    EXPECT_EQ(r.stderr_text(), "");
}

}  // namespace
