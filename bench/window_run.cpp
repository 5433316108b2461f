// SPDX-License-Identifier: BSD-2-Clause
// The real binary in its window on an X server (run_bench.py starts this under xvfb-run),
// driven in real time by the reference key script, as quorv-bench-pty drives it in a
// pseudo-terminal.
//
//   quorv-bench-window --binary PATH --dir DIR --keys FILE [--renderer NAME] [--quick]
//
// The binary starts in DIR (where its quorv.dat is) with QUORV_RECORD set, so each frame
// comes with its virtual time.  The X server's DAMAGE extension reports every update of the
// window's pixels, timestamped here on arrival; the window draws a frame only when its
// picture changed, so the recorded frames are drawn again by the rasteriser to know which of
// them reached the screen, and those are paired in order with the updates.  Keys are typed
// through XTEST at their script times (or, with --quick, as quorv-bench-pty types them).
// CPU and memory are sampled from /proc every 20 ms and at every update.  --renderer names
// an SDL renderer (SDL_RENDER_DRIVER: software, opengl) instead of the window's own surface.
//
// Prints one figure a line: name, a tab, the value; "note" lines say what was left out.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/real_time_run.h"
#include "bench/reference_run.h"
#include "platform/pc/recording.h"
#include "platform/picture/raster.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

namespace {

using namespace bench;

constexpr char kTitle[] = "QUORV";

struct Options {
    std::string binary, dir, keys, renderer;
    bool quick = false;
};

// The X key for a key of the script: by its BIOS code.
KeySym key_sym(const platform::ScriptKey& k)
{
    if (!platform::is_extended(k.code)) {
        switch (k.code) {
        case 13: return XK_Return;
        case 27: return XK_Escape;
        case 8: return XK_BackSpace;
        case 9: return XK_Tab;
        case ' ': return XK_space;
        default: return k.code >= 'a' && k.code <= 'z' ? XK_a + (k.code - 'a') : NoSymbol;
        }
    }
    struct Ext {
        std::uint8_t scan;
        KeySym sym;
    };
    static const Ext kExt[] = {
        // scan  X key
        {72, XK_Up},  {80, XK_Down},  {77, XK_Right}, {75, XK_Left}, {71, XK_Home},
        {79, XK_End}, {73, XK_Prior}, {81, XK_Next},  {59, XK_F1},   {60, XK_F2},
    };
    static_assert(sizeof kExt / sizeof kExt[0] == 10);
    for (const Ext& e : kExt)
        if (platform::ext(e.scan) == k.code) return e.sym;
    return NoSymbol;
}

bool named_quorv(::Display* d, Window w)
{
    char* name = nullptr;
    bool is = XFetchName(d, w, &name) && name && std::strcmp(name, kTitle) == 0;
    if (name) XFree(name);
    return is;
}

// Which recorded frames the window drew: those whose picture differs from the one shown.
std::vector<bool> frames_drawn(const std::vector<platform::Frame>& frames)
{
    std::vector<bool> drawn(frames.size());
    std::vector<std::uint32_t> shown, next(platform::kPicturePixels);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        platform::raster_rgba(frames[i], platform::blink_phase_of(frames[i]), next.data());
        drawn[i] = shown != next;
        if (drawn[i]) shown = next;
    }
    return drawn;
}

// The X server's side: every top-level window the program makes is watched from its
// creation, before it can draw, its updates timestamped as DAMAGE reports them; the one named
// QUORV is the reader's, and is given the keyboard.
class XSide {
public:
    // Opens the X server; false, with a note, when it lacks DAMAGE or XTEST.
    bool open()
    {
        d_ = XOpenDisplay(nullptr);
        int damage_error = 0, xtest = 0, xtest_minor = 0;
        if (!d_ || !XDamageQueryExtension(d_, &damage_event_, &damage_error) ||
            !XTestQueryExtension(d_, &xtest, &xtest, &xtest, &xtest_minor)) {
            note("no X server with DAMAGE and XTEST (run it under xvfb-run)");
            return false;
        }
        root_ = DefaultRootWindow(d_);
        XSelectInput(d_, root_, SubstructureNotifyMask);
        XSync(d_, False);
        return true;
    }
    ~XSide()
    {
        if (d_) XCloseDisplay(d_);
    }

    bool focused() const { return target_ != 0; }
    Window target() const { return target_; }
    int fd() const { return ConnectionNumber(d_); }

    // Types a key through XTEST.  SDL takes a press that follows the same key's release
    // within 2 ms of the server's time for the host's auto-repeat, which the reader admits
    // only into an empty keyboard buffer: a key typed again at once (Up Up) is pressed a
    // little later, as fingers would.
    void type(const platform::ScriptKey& k)
    {
        KeySym sym = key_sym(k);
        KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d_, sym);
        if (!code) return;
        XTestFakeKeyEvent(d_, code, True, code == last_code_ ? kAgainDelayMs : 0);
        XTestFakeKeyEvent(d_, code, False, 0);
        XFlush(d_);
        last_code_ = code;
    }

    // Handles the events that have come; each update of the reader's window (or of any,
    // before it is known) counts as the screen changing.
    void handle_events(bench::RealTimeDriver& driver)
    {
        while (XPending(d_)) {
            XEvent e;
            XNextEvent(d_, &e);
            Nanos t = driver.now();
            if (e.type == CreateNotify && e.xcreatewindow.parent == root_) {
                watched_.push_back({e.xcreatewindow.window,
                                    XDamageCreate(d_, e.xcreatewindow.window, XDamageReportRawRectangles),
                                    {}});
            } else if (e.type == MapNotify && !target_) {
                found_mapped(e.xmap.window);
            } else if (e.type == damage_event_ + XDamageNotify) {
                const auto& n = reinterpret_cast<const XDamageNotifyEvent&>(e);
                for (Watched& w : watched_)
                    if (w.window == n.drawable) w.updates.push_back(t);
                if (n.drawable == target_ || !target_) driver.screen_changed(t);
            }
        }
    }

    // The reader's window's updates.
    std::vector<Nanos> updates() const
    {
        for (const Watched& w : watched_)
            if (w.window == target_) return w.updates;
        return {};
    }

private:
    struct Watched {
        Window window;
        Damage damage;
        std::vector<Nanos> updates;
    };

    void found_mapped(Window mapped)
    {
        for (const Watched& w : watched_)
            if (w.window == mapped && named_quorv(d_, w.window)) target_ = w.window;
        if (!target_) return;
        // No window manager gives it the keyboard: it is given here.
        XSetInputFocus(d_, target_, RevertToParent, CurrentTime);
        XSync(d_, False);
    }

    static constexpr unsigned long kAgainDelayMs = 10;

    ::Display* d_ = nullptr;
    KeyCode last_code_ = 0;
    int damage_event_ = 0;
    Window root_ = 0;
    Window target_ = 0;
    std::vector<Watched> watched_;
};

// The quorv binary in its window, in o.dir, recording into rec.
bench::Started start_quorv(const Options& o, const std::string& binary, const std::string& rec)
{
    char* argv[] = {const_cast<char*>(binary.c_str()), const_cast<char*>("--display"),
                    const_cast<char*>("window"), nullptr};
    return bench::start_program("quorv-bench-window", binary, argv, [&] {
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        if (::chdir(o.dir.c_str()) != 0) ::_exit(126);
        ::setenv("QUORV_RECORD", rec.c_str(), 1);
        ::unsetenv("QUORV_DISPLAY");
        ::unsetenv("QUORV_KEYS");
        if (!o.renderer.empty()) ::setenv("SDL_RENDER_DRIVER", o.renderer.c_str(), 1);
    });
}

// Types the script's keys at their times, once the window has the keyboard, and takes the
// X server's events, until the program has ended.
void drive(bench::RealTimeDriver& driver, XSide& x, pid_t pid, int& status, rusage& ru)
{
    for (;;) {
        Nanos now = driver.now();
        driver.overdue(now);
        if (::wait4(pid, &status, WNOHANG, &ru) == pid) break;
        if (x.focused())
            driver.send_due_keys(now, [&](const platform::ScriptKey& k) { return x.type(k), true; });
        driver.sample_if_due(now);
        x.handle_events(driver);
        int timeout = driver.ms_until(driver.next_wake(x.focused()));
        pollfd pfd{x.fd(), POLLIN, 0};
        ::poll(&pfd, 1, std::min(timeout, 20));
    }
}

// The window's updates paired with the frames drawn, and the timing figures taken from them.
// The first update is the window's black before any frame.  Nothing covers the window on
// Xvfb, so the one exposure it has is its mapping; when the window has drawn its first frame
// by the time it handles that, it shows it once more, right after.
int timing_figures(const Options& o, const Script& script, std::vector<platform::Frame> frames,
                   std::vector<Nanos> updates, bench::RealTimeDriver& driver)
{
    std::vector<bool> drawn = frames_drawn(frames);
    std::size_t n_drawn = static_cast<std::size_t>(std::count(drawn.begin(), drawn.end(), true));
    figure("frames_drawn", std::to_string(n_drawn));
    figure("screen_updates", std::to_string(updates.size()));
    if (updates.size() == n_drawn + 2) updates.erase(updates.begin() + 2);
    if (updates.size() != n_drawn + 1) {
        note("the window's " + std::to_string(updates.size()) + " updates do not pair up with the " +
             std::to_string(n_drawn) + " frames drawn; no timings");
        return 1;
    }
    RealTimeRun run;
    run.arrival.resize(frames.size());
    for (std::size_t i = 0, u = 1; i < frames.size(); ++i)
        if (drawn[i]) run.arrival[i] = updates[u++];
    run.frames = std::move(frames);
    run.key_sent = std::move(driver.key_sent());
    run.samples = std::move(driver.samples());
    run.quick = o.quick;
    figure("first_frame_ms", ms(*run.arrival[0]));
    print_run_figures(script, run, [](Nanos, Nanos) { return std::optional<std::size_t>(); });
    return 0;
}

int run_window(const Options& o)
{
    std::optional<Script> script = load_script("quorv-bench-window", o.keys);
    if (!script) return 1;
    XSide x;
    if (!x.open()) return 1;
    std::string tmp = make_temp_dir("quorv-bench-window");
    if (tmp.empty()) return 1;
    std::string rec = tmp + "/rec";
    Started p = start_quorv(o, std::filesystem::absolute(o.binary).string(), rec);
    if (p.pid < 0) return 1;

    RealTimeDriver driver(*script, o.quick, p.pid, p.t0);
    int status = 0;
    rusage ru{};
    drive(driver, x, p.pid, status, ru);
    Nanos end = driver.now();
    // The last samples may be of the process already ending; ru_maxrss is its true peak.
    long peak = std::max(peak_hwm_kb(driver.samples()), ru.ru_maxrss);
    int code = print_end_figures(driver, status, ru, end, std::nullopt, peak);
    std::vector<platform::Frame> frames = read_run_recording(tmp, rec);
    if (code != 0 || frames.empty() || !x.focused()) {
        note("the run did not end normally; no timings");
        return 1;
    }
    return timing_figures(o, *script, std::move(frames), x.updates(), driver);
}

int usage()
{
    std::fprintf(
        stderr,
        "usage: quorv-bench-window --binary PATH --dir DIR --keys FILE [--renderer NAME] [--quick]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--quick") {
            o.quick = true;
            continue;
        }
        if (i + 1 >= argc) return usage();
        std::string v = argv[++i];
        if (a == "--binary")
            o.binary = v;
        else if (a == "--dir")
            o.dir = v;
        else if (a == "--keys")
            o.keys = v;
        else if (a == "--renderer")
            o.renderer = v;
        else
            return usage();
    }
    if (o.binary.empty() || o.dir.empty() || o.keys.empty()) return usage();
    ::signal(SIGPIPE, SIG_IGN);
    return run_window(o);
}
