// SPDX-License-Identifier: BSD-2-Clause
// The reader in its window on an X server of its own: every case runs under a fresh
// xvfb-run (see CMakeLists.txt), keys are typed with xdotool, and the screen, taken with
// ImageMagick's import, is held pixel for pixel against the rasteriser's picture of the frame
// the reader recorded, scaled to the window's size.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/pc/recording.h"
#include "platform/picture/png_out.h"
#include "platform/picture/raster.h"
#include "platform/picture/sharp_scale.h"
#include "platform/window/window_layout.h"
#include "tests/platform/window/x_close.h"
#include "tests/tools/quorv_pack/png_pixels.h"
#include "tools/quorv_shot/picture.h"

extern char** environ;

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

// Runs a program to its end, at most `limit`; returns what it wrote on standard output.
std::string run(const std::vector<std::string>& args, std::chrono::seconds limit = 30s)
{
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(out[1], 1);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    auto deadline = Clock::now() + limit;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p{out[0], POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) {
            ::kill(pid, SIGKILL);
            ADD_FAILURE() << args[0] << " " << (args.size() > 1 ? args[1] : "") << " did not end in time";
            break;
        }
        char buf[65536];
        ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << args[0] << " " << (args.size() > 1 ? args[1] : "");
    return text;
}

std::string text_at(const Frame& f, int row, int col, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(f.cells[row * kRowBytes + (col + i) * 2]);
    return s;
}

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// The reader, started in a directory of its own with its frames recorded there.
class Reader {
public:
    // args after the program's name; a recording and the built data file are added.
    explicit Reader(const std::vector<std::string>& args)
    {
        char tmpl[] = "/tmp/quorv-window-test-XXXXXX";
        dir_ = ::mkdtemp(tmpl);
        std::vector<std::string> argv = {build_dir() + "/quorv"};
        argv.insert(argv.end(), args.begin(), args.end());
        for (const char* a : {"--record", "rec", "--data"}) argv.emplace_back(a);
        argv.push_back(fs::absolute(build_dir() + "/quorv.dat").string());
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "QUORV_", 6) != 0) env.emplace_back(*e);
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::chdir(dir_.c_str()) != 0) ::_exit(126);
            int in = ::open("/dev/null", O_RDONLY);
            int out = ::open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(in, 0);
            ::dup2(out, 1);
            ::dup2(err, 2);
            std::vector<char*> a, e;
            for (std::string& s : argv) a.push_back(s.data());
            for (std::string& s : env) e.push_back(s.data());
            a.push_back(nullptr);
            e.push_back(nullptr);
            ::execve(a[0], a.data(), e.data());
            ::_exit(127);
        }
        std::string id = run({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^QUORV$"});
        window_ = std::strtoul(id.c_str(), nullptr, 10);
    }

    ~Reader()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (!keep_) fs::remove_all(dir_);
    }

    unsigned long window() const { return window_; }
    const fs::path& dir() const { return dir_; }
    pid_t pid() const { return pid_; }
    void keep() { keep_ = true; }

    // Without a window manager only focusing gives the window the keyboard.
    void focus() { run({"xdotool", "windowfocus", "--sync", std::to_string(window_)}); }

    // Types the keys; still() then waits for what they show.
    void keys(const std::vector<std::string>& names)
    {
        shown_before_keys_ = shown();
        std::vector<std::string> a = {"xdotool", "key", "--delay", "40"};
        a.insert(a.end(), names.begin(), names.end());
        run(a);
    }

    // How many frames the reader has recorded so far.
    std::size_t shown() const
    {
        int n = lines(dir_ / "rec" / "frames.tsv") - 1;  // the first line names the columns
        return n > 0 ? static_cast<std::size_t>(n) : 0;
    }

    // Waits until the reader has shown a frame since the last keys (since it started, before
    // any) and then none for a while, and returns every frame it has shown.
    std::vector<Frame> still() { return settle(shown_before_keys_ + 1); }

    // Waits until the reader has shown nothing for a while, with no new frame needed, and
    // returns every frame it has shown.
    std::vector<Frame> quiet() { return settle(0); }

    std::vector<Frame> frames() const
    {
        std::vector<Frame> f;
        std::string error;
        EXPECT_TRUE(platform::read_recording((dir_ / "rec").string(), f, error)) << error;
        return f;
    }

    Geometry geometry() const
    {
        std::string shell = run({"xdotool", "getwindowgeometry", "--shell", std::to_string(window_)});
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

    // Waits for the reader to end; its exit code, or 128 + a signal, or -1 after `limit`.
    int wait_exit(std::chrono::seconds limit)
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

    std::string stderr_text() const { return read_file(dir_ / "stderr.txt"); }

private:
    static int lines(const fs::path& p)
    {
        std::string s = read_file(p);
        return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
    }

    // Waits until at least `least` frames are recorded and the recording has then not grown
    // for 800 ms; a failure after a minute.
    std::vector<Frame> settle(std::size_t least)
    {
        const fs::path index = dir_ / "rec" / "frames.tsv";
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
                ADD_FAILURE() << "within 60 s the reader did not "
                              << (least ? "show a new frame and then " : "") << "keep still (" << shown()
                              << " frames shown, " << least << " awaited)";
                break;
            }
            std::this_thread::sleep_for(50ms);
        }
        return frames();
    }

    fs::path dir_;
    pid_t pid_ = -1;
    unsigned long window_ = 0;
    bool keep_ = false;
    std::size_t shown_before_keys_ = 0;
};

// The whole X screen, as RGB bytes row by row.
struct Screen {
    int width = 0, height = 0;
    std::string rgb;
};

Screen take_screen()
{
    Screen s;
    std::istringstream dims(run({"xdotool", "getdisplaygeometry"}));
    dims >> s.width >> s.height;
    s.rgb = run({"import", "-silent", "-window", "root", "-depth", "8", "rgb:-"});
    return s;
}

// The rasteriser's picture of a recorded frame in its phases, as RGBA.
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
int window_differs(Reader& r, const Frame& f, bool square, const std::string& name)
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

// The window shows the frame; a window just resized may take a moment to draw again.
void expect_window_shows(Reader& r, const Frame& f, bool square, const std::string& name)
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

Geometry wait_for_size(Reader& r, int width, int height)
{
    Geometry g;
    for (auto deadline = Clock::now() + 10s; Clock::now() < deadline; std::this_thread::sleep_for(100ms)) {
        g = r.geometry();
        if (g.width == width && g.height == height) break;
    }
    return g;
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
    pid_t wm = ::fork();
    if (wm == 0) {
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execlp("evilwm", "evilwm", "-fn", "fixed", static_cast<char*>(nullptr));
        ::_exit(127);
    }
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
