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

int run_window(const Options& o)
{
    Script script = parse_script(read_text_file(o.keys));
    if (!script.error.empty()) {
        std::fprintf(stderr, "quorv-bench-window: %s: %s\n", o.keys.c_str(), script.error.c_str());
        return 1;
    }
    const Tag* idle_tag = script.tag("idle");
    const KeySchedule schedule{script, o.quick, idle_tag ? idle_tag->key : -2};

    ::Display* d = XOpenDisplay(nullptr);
    int damage_event = 0, damage_error = 0, xtest = 0, xtest_minor = 0;
    if (!d || !XDamageQueryExtension(d, &damage_event, &damage_error) ||
        !XTestQueryExtension(d, &xtest, &xtest, &xtest, &xtest_minor)) {
        note("no X server with DAMAGE and XTEST (run it under xvfb-run)");
        return 1;
    }
    const Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);

    char tmpl[] = "/tmp/quorv-bench-window-XXXXXX";
    if (!::mkdtemp(tmpl)) return 1;
    std::string tmp = tmpl, rec = tmp + "/rec";
    std::string binary = std::filesystem::absolute(o.binary).string();
    int exec_pipe[2];
    if (::pipe2(exec_pipe, O_CLOEXEC) != 0) return 1;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(exec_pipe[0]);
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        if (::chdir(o.dir.c_str()) != 0) ::_exit(126);
        ::setenv("QUORV_RECORD", rec.c_str(), 1);
        ::unsetenv("QUORV_DISPLAY");
        ::unsetenv("QUORV_KEYS");
        if (!o.renderer.empty()) ::setenv("SDL_RENDER_DRIVER", o.renderer.c_str(), 1);
        char* argv[] = {const_cast<char*>(binary.c_str()), const_cast<char*>("--display"),
                        const_cast<char*>("window"), nullptr};
        bench::exec_or_report(binary.c_str(), argv, exec_pipe[1]);
    }
    int failed = bench::exec_errno(exec_pipe);
    const Clock::time_point t0 = Clock::now();
    if (failed) {
        std::fprintf(stderr, "quorv-bench-window: cannot run %s: %s\n", binary.c_str(),
                     std::strerror(failed));
        ::waitpid(pid, nullptr, 0);
        return 1;
    }

    // Every top-level window the program makes is watched from its creation, before it can
    // draw; the one named QUORV is the reader's.
    struct Watched {
        Window window;
        Damage damage;
        std::vector<Nanos> updates;
    };
    std::vector<Watched> watched;
    Window target = 0;
    bool focused = false;
    std::vector<Sample> samples;
    std::vector<Nanos> key_sent(script.keys.size(), -1);
    std::size_t next_key = 0;
    Nanos last_output = 0, last_key = 0, next_sample = 0;
    Nanos deadline = (script.keys.empty() ? 0 : script.keys.back().time) + 60'000'000'000;
    bool timed_out = false, ended = false;
    int status = 0;
    rusage ru{};

    auto key_due = [&]() { return schedule.due(next_key, last_output, last_key); };
    while (!ended) {
        Nanos now = since(t0, Clock::now());
        if (now > deadline) {
            timed_out = true;
            ::kill(pid, SIGKILL);
        }
        if (::wait4(pid, &status, WNOHANG, &ru) == pid) break;
        while (focused && next_key < script.keys.size() && key_due() <= now) {
            KeySym sym = key_sym(script.keys[next_key]);
            KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
            if (code) {
                XTestFakeKeyEvent(d, code, True, 0);
                XTestFakeKeyEvent(d, code, False, 0);
                XFlush(d);
            }
            key_sent[next_key] = since(t0, Clock::now());
            last_key = key_sent[next_key];
            ++next_key;
        }
        if (now >= next_sample) {
            samples.push_back(sample(pid, now));
            next_sample = now + kSampleEvery;
        }
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            Nanos t = since(t0, Clock::now());
            if (e.type == CreateNotify && e.xcreatewindow.parent == root) {
                watched.push_back({e.xcreatewindow.window,
                                   XDamageCreate(d, e.xcreatewindow.window, XDamageReportRawRectangles),
                                   {}});
            } else if (e.type == MapNotify && !target) {
                for (const Watched& w : watched)
                    if (w.window == e.xmap.window && named_quorv(d, w.window)) target = w.window;
                if (target) {
                    // No window manager gives it the keyboard: it is given here.
                    XSetInputFocus(d, target, RevertToParent, CurrentTime);
                    XSync(d, False);
                    focused = true;
                }
            } else if (e.type == damage_event + XDamageNotify) {
                const auto& n = reinterpret_cast<const XDamageNotifyEvent&>(e);
                for (Watched& w : watched)
                    if (w.window == n.drawable) w.updates.push_back(t);
                if (n.drawable == target || !target) {
                    last_output = t;
                    samples.push_back(sample(pid, t));
                }
            }
        }
        Nanos wake = next_sample;
        if (focused && next_key < script.keys.size()) wake = std::min(wake, key_due());
        int timeout =
            static_cast<int>(std::max<Nanos>(0, (wake - since(t0, Clock::now()) + 999'999) / 1'000'000));
        pollfd pfd{ConnectionNumber(d), POLLIN, 0};
        ::poll(&pfd, 1, std::min(timeout, 20));
    }
    Nanos end = since(t0, Clock::now());

    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    figure("exit_code", std::to_string(code));
    if (timed_out) note("the run did not end within a minute of its last key and was stopped");
    figure("run_wall_s", ms(end) / 1000.0);
    figure("keys_sent", std::to_string(next_key));
    figure("cpu_total_s", static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                              static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6);
    long hwm = 0;
    for (const Sample& s : samples) hwm = std::max(hwm, s.hwm_kb);
    // The last samples may be of the process already ending; ru_maxrss is its true peak.
    figure("peak_rss_kb", std::to_string(std::max(hwm, ru.ru_maxrss)));

    std::vector<platform::Frame> frames;
    std::string recording_error;
    bool recorded = platform::read_recording(rec, frames, recording_error);
    std::filesystem::remove_all(tmp);
    figure("frames", std::to_string(frames.size()));
    if (!recorded) note("the recording cannot be read: " + recording_error);
    if (code != 0 || frames.empty() || !target) {
        note("the run did not end normally; no timings");
        return 1;
    }

    // Updates paired with the frames drawn: the first update is the window's black before
    // any frame.  Nothing covers the window on Xvfb, so the one exposure it has is its
    // mapping; when the window has drawn its first frame by the time it handles that, it
    // shows it once more, right after.
    std::vector<Nanos> updates;
    for (const Watched& w : watched)
        if (w.window == target) updates = w.updates;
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
    run.key_sent = std::move(key_sent);
    run.samples = std::move(samples);
    run.quick = o.quick;
    figure("first_frame_ms", ms(*run.arrival[0]));
    print_run_figures(script, run, [](Nanos, Nanos) { return std::optional<std::size_t>(); });
    XCloseDisplay(d);
    return 0;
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
