// SPDX-License-Identifier: BSD-2-Clause
#include "tests/support/window_reader.h"

#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/pc/recording.h"
#include "platform/picture/png_out.h"
#include "platform/picture/raster.h"
#include "platform/picture/sharp_scale.h"
#include "platform/window/window_layout.h"
#include "tests/support/launch.h"
#include "tools/quorv_shot/picture.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using platform::Frame;

std::string build_dir()
{
    const char* d = std::getenv("QUORV_BUILD_DIR");
    return d ? d : ".";
}

std::string read_file(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int lines(const fs::path& p)
{
    std::string s = read_file(p);
    return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

// The whole X screen, as RGB bytes row by row.
struct Screen {
    int width = 0, height = 0;
    std::string rgb;
};

Screen take_screen()
{
    Screen s;
    std::istringstream dims(run_tool({"xdotool", "getdisplaygeometry"}));
    dims >> s.width >> s.height;
    s.rgb = run_tool({"import", "-silent", "-window", "root", "-depth", "8", "rgb:-"});
    return s;
}

void save_png(const std::vector<std::uint32_t>& rgba, int w, int h, const fs::path& to)
{
    std::vector<std::uint8_t> png;
    std::string error;
    if (platform::encode_png_rgb(rgba.data(), w, h, png, error))
        std::ofstream(to, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

// How many pixels of the window differ from the frame's picture, scaled sharply to the
// window's size and centred on black.  When some do, both pictures are written to the
// reader's directory under `name`.
int window_differs(WindowReader& r, const Frame& f, bool square, const std::string& name)
{
    Geometry g = r.geometry();
    Screen s = take_screen();
    if (g.width <= 0 || g.height <= 0 || g.x < 0 || g.y < 0 || g.x + g.width > s.width ||
        g.y + g.height > s.height || s.rgb.size() != static_cast<std::size_t>(s.width) * s.height * 3) {
        ADD_FAILURE() << "the window (" << g.width << "x" << g.height << " at " << g.x << "," << g.y
                      << ") is not within the screen taken (" << s.width << "x" << s.height << ")";
        return -1;
    }
    const std::uint8_t black_bytes[4] = {0, 0, 0, 255};
    std::uint32_t black;
    std::memcpy(&black, black_bytes, 4);
    std::vector<std::uint32_t> want(static_cast<std::size_t>(g.width) * g.height, black), got(want.size());
    platform::SharpFit fit = platform::picture_fit(g.width, g.height, square);
    std::vector<std::uint32_t> picture = picture_of(f);
    platform::sharp_scale_rgba(picture.data(), platform::kPictureWidth, platform::kPictureHeight,
                               want.data() + static_cast<std::size_t>(fit.y) * g.width + fit.x, fit.width,
                               fit.height, g.width);
    int differ = 0;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
            const char* p = &s.rgb[(static_cast<std::size_t>(g.y + y) * s.width + g.x + x) * 3];
            const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(p[0]), static_cast<std::uint8_t>(p[1]),
                                           static_cast<std::uint8_t>(p[2]), 255};
            std::size_t i = static_cast<std::size_t>(y) * g.width + x;
            std::memcpy(&got[i], bytes, 4);
            bool same = true;
            for (int k = 0; k < 3; ++k) same = same && bytes[k] == byte_of(want[i], k);
            differ += same ? 0 : 1;
        }
    if (differ) {
        save_png(got, g.width, g.height, r.dir() / (name + "-window.png"));
        save_png(want, g.width, g.height, r.dir() / (name + "-expected.png"));
    }
    return differ;
}

}  // namespace

std::string run_tool(const std::vector<std::string>& args, std::chrono::seconds limit)
{
    TempDir out("quorv-tool");
    Launch l;
    l.program = args.at(0);
    l.args.assign(args.begin() + 1, args.end());
    l.search_path = true;
    l.stdout_path = (out / "stdout").string();
    l.give_up_ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(limit).count());
    Ended e = launch(l);
    std::string what = args[0] + " " + (args.size() > 1 ? args[1] : "");
    if (e.gave_up) ADD_FAILURE() << what << " did not end in time";
    EXPECT_EQ(e.code(), 0) << what;
    return read_file(l.stdout_path);
}

WindowReader::WindowReader(const std::vector<std::string>& args)
{
    Launch l;
    l.program = build_dir() + "/quorv";
    l.args = args;
    for (const char* a : {"--record", "rec", "--data"}) l.args.emplace_back(a);
    l.args.push_back(fs::absolute(build_dir() + "/quorv.dat").string());
    l.drop = {"QUORV_"};
    l.dir = dir().string();
    l.stdout_path = (dir() / "stdout.txt").string();
    l.stderr_path = (dir() / "stderr.txt").string();
    pid_ = start(l);
    std::string id = run_tool({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^QUORV$"});
    window_ = std::strtoul(id.c_str(), nullptr, 10);
}

WindowReader::~WindowReader()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

void WindowReader::focus() { run_tool({"xdotool", "windowfocus", "--sync", std::to_string(window_)}); }

void WindowReader::keys(const std::vector<std::string>& names)
{
    shown_before_keys_ = shown();
    std::vector<std::string> a = {"xdotool", "key", "--delay", "40"};
    a.insert(a.end(), names.begin(), names.end());
    run_tool(a);
}

std::size_t WindowReader::shown() const
{
    int n = lines(dir() / "rec" / "frames.tsv") - 1;  // the first line names the columns
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

std::vector<Frame> WindowReader::frames() const
{
    std::vector<Frame> f;
    std::string error;
    EXPECT_TRUE(platform::read_recording((dir() / "rec").string(), f, error)) << error;
    return f;
}

Geometry WindowReader::geometry() const
{
    std::string shell = run_tool({"xdotool", "getwindowgeometry", "--shell", std::to_string(window_)});
    Geometry g;
    std::istringstream in(shell);
    for (std::string line; std::getline(in, line);) {
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        int v = std::atoi(line.c_str() + eq + 1);
        std::string k = line.substr(0, eq);
        if (k == "X") g.x = v;
        if (k == "Y") g.y = v;
        if (k == "WIDTH") g.width = v;
        if (k == "HEIGHT") g.height = v;
    }
    return g;
}

int WindowReader::wait_exit(std::chrono::seconds limit)
{
    auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(20ms);
    }
    return -1;
}

std::string WindowReader::stderr_text() const { return read_file(dir() / "stderr.txt"); }

// Waits until at least `least` frames are recorded and the recording has then not grown
// for 800 ms; a failure after a minute.
std::vector<Frame> WindowReader::settle(std::size_t least)
{
    const fs::path index = dir() / "rec" / "frames.tsv";
    std::uintmax_t size = 0;
    auto changed = Clock::now(), deadline = changed + 60s;
    for (;;) {
        std::error_code ec;
        std::uintmax_t now = fs::exists(index, ec) ? fs::file_size(index, ec) : 0;
        if (now != size) {
            size = now;
            changed = Clock::now();
        } else if (Clock::now() - changed > 800ms && shown() >= least) {
            break;
        }
        if (Clock::now() >= deadline) {
            ADD_FAILURE() << "within 60 s the reader did not " << (least ? "show a new frame and then " : "")
                          << "keep still (" << shown() << " frames shown, " << least << " awaited)";
            break;
        }
        std::this_thread::sleep_for(50ms);
    }
    return frames();
}

std::vector<std::uint32_t> picture_of(const Frame& f)
{
    std::vector<std::uint32_t> p(platform::kPicturePixels);
    platform::raster_rgba(f, shot::recorded_phase(f), p.data());
    return p;
}

std::uint8_t byte_of(std::uint32_t px, int k)
{
    std::uint8_t b[4];
    std::memcpy(b, &px, 4);
    return b[k];
}

void expect_window_shows(WindowReader& r, const Frame& f, bool square, const std::string& name)
{
    SCOPED_TRACE(name);
    int differ = -1;
    for (int attempt = 0; attempt < 10 && differ != 0; ++attempt) {
        if (attempt) std::this_thread::sleep_for(200ms);
        differ = window_differs(r, f, square, name);
    }
    if (differ != 0) r.keep();
    EXPECT_EQ(differ, 0) << "pixels differ; the pictures are in " << r.dir();
}

Geometry wait_for_size(WindowReader& r, int width, int height)
{
    Geometry g;
    for (auto deadline = Clock::now() + 10s; Clock::now() < deadline; std::this_thread::sleep_for(100ms)) {
        g = r.geometry();
        if (g.width == width && g.height == height) break;
    }
    return g;
}

}  // namespace testing_support
