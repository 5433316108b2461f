// SPDX-License-Identifier: BSD-2-Clause
// The real binary in a pseudo-terminal, as a user runs it, driven in real time by the
// reference key script; and DOSBox waiting at a DOS prompt, for comparison.
//
//   quorv-bench-pty quorv --binary PATH --dir DIR --keys FILE [--size COLSxROWS] [--quick]
//                         [--dump FILE] [--palette] [--rate BITS_PER_S] [--no-status-answers]
//   quorv-bench-pty dosbox [--binary PATH] [--seconds N] [--settle-ms N]
//
// quorv: the binary starts in DIR (where its quorv.dat is) with QUORV_RECORD set, so each
// frame comes with its virtual time.  Every chunk the program writes to the terminal is
// timestamped on arrival; the frames are found in that stream by rendering the recorded
// frames again with the same terminal renderer, so each frame gets the wall-clock moment
// its last byte arrived.  The program's CPU time (/proc/PID/schedstat, and user + sys from
// /proc/PID/stat), context switches and peak resident memory (VmHWM) are sampled every
// 20 ms and at every chunk.  Keys are sent at their script times; with --quick each key
// goes as soon as the screen has been still for 150 ms (or 1.5 s after the key before,
// which cuts the roll-ins short), and the idle wait is 1 s: a brief run that proves every
// measurement works, with figures that are not the reference run's.  The terminal's side
// answers as a terminal does (bench/terminal_answers.h); --palette makes it answer for its
// palette, so the reader sets it; --rate reads at most that many bits a second, as a slow
// link drains it; --no-status-answers leaves the reader's status queries unanswered, so it
// cannot tell that the terminal is behind and writes every frame.  With --palette or --rate
// the figures are the link's (link.*: frames written, each effect's lag).
//
// dosbox: DOSBox with SDL's dummy video and audio runs `pause` at its prompt; once its shell
// is there (it writes a file just before) and has settled, its CPU time is taken over N
// seconds, with its peak resident memory.
//
// Prints one figure a line: name, a tab, the value; "note" lines say what was left out.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/frame_arrival.h"
#include "bench/real_time_run.h"
#include "bench/reference_run.h"
#include "bench/terminal_answers.h"
#include "platform/pc/machine.h"
#include "platform/pc/recording.h"
#include "tests/support/pty_start.h"

namespace {

using namespace bench;

// ---- Keys as a terminal sends them -------------------------------------------------------

std::string key_bytes(const platform::ScriptKey& k)
{
    if (!platform::is_extended(k.code)) {
        switch (k.code) {
        case 13: return "\r";
        case 8: return "\x7f";
        default: return std::string(1, static_cast<char>(k.code));
        }
    }
    struct Seq {
        std::uint8_t scan;
        const char* bytes;
    };
    static const Seq kSeqs[] = {
        // scan  xterm sequence
        {72, "\x1b[A"},    {80, "\x1b[B"},    {77, "\x1b[C"},   {75, "\x1b[D"},   {71, "\x1b[H"},
        {79, "\x1b[F"},    {73, "\x1b[5~"},   {81, "\x1b[6~"},  {82, "\x1b[2~"},  {83, "\x1b[3~"},
        {59, "\x1bOP"},    {60, "\x1bOQ"},    {61, "\x1bOR"},   {62, "\x1bOS"},   {63, "\x1b[15~"},
        {64, "\x1b[17~"},  {65, "\x1b[18~"},  {66, "\x1b[19~"}, {67, "\x1b[20~"}, {68, "\x1b[21~"},
        {133, "\x1b[23~"}, {134, "\x1b[24~"},
    };
    static_assert(sizeof kSeqs / sizeof kSeqs[0] == 22);
    for (const Seq& s : kSeqs)
        if (platform::ext(s.scan) == k.code) return s.bytes;
    return {};
}

// ---- The quorv run -----------------------------------------------------------------------

struct Options {
    std::string binary, dir, keys;
    std::string dump;  // where to write each frame's virtual and arrival time
    int cols = 80, rows = 50;
    bool quick = false;
    double rate = 0;             // bytes a second the terminal's side reads at; 0: as fast as it can
    bool status_answers = true;  // the terminal answers the reader's status queries
    bool palette = false;        // the terminal answers for its palette, so the reader sets it
};

// Over a link, or with the palette set, the frames written are not those presented: a
// terminal that is behind gets only the latest.  So instead of finding each frame, each
// effect is timed from its key to the last byte the terminal took in before it fell quiet,
// and set against the effect's own length in virtual time (a headless replay of the same
// keys): the lag is how much later than on the PC the effect ends on the reader's screen.
int link_figures(const Options& o, const bench::Script& script, const std::vector<platform::Frame>& frames,
                 const std::string& stream, const std::vector<bench::Chunk>& chunks,
                 const std::vector<Nanos>& key_sent, Nanos end)
{
    constexpr Nanos kQuietGap = 100'000'000;
    std::size_t updates = 0;
    for (std::size_t at = stream.find("\x1b[?2026h"); at != std::string::npos;
         at = stream.find("\x1b[?2026h", at + 1))
        ++updates;
    figure("link.rate_bytes_per_s", o.rate, 0);
    figure("link.frames_presented", std::to_string(frames.size()));
    figure("link.frames_written", std::to_string(updates));
    figure("link.virtual_s", static_cast<double>(frames.back().time) / 1e9);
    figure("link.wall_s", ms(end) / 1000.0);
    bench::Run headless = bench::replay_headless(script, o.dir);
    double worst = 0;
    for (const bench::Tag& tag : script.tags) {
        std::optional<bench::Span> b = bench::tagged_burst(headless, script, tag.name);
        if (!b) continue;
        Nanos key_virtual = tag.key < 0 ? 0 : script.keys[static_cast<std::size_t>(tag.key)].time;
        Nanos from = tag.key < 0 ? 0 : key_sent[static_cast<std::size_t>(tag.key)];
        if (from < 0) continue;
        // The output that follows the key until the terminal falls quiet.
        std::optional<Nanos> last;
        for (const bench::Chunk& c : chunks) {
            if (c.t < from) continue;
            if (last && c.t - *last > kQuietGap) break;
            last = c.t;
        }
        if (!last) continue;
        double shown = ms(*last - from), own = ms(headless.frames[b->last].time - key_virtual);
        std::string p = "link.effect." + tag.name + ".";
        figure((p + "virtual_ms").c_str(), own, 1);
        figure((p + "shown_ms").c_str(), shown, 1);
        figure((p + "lag_ms").c_str(), shown - own, 1);
        worst = std::max(worst, shown - own);
    }
    figure("link.worst_lag_ms", worst, 1);
    return 0;
}

// The terminal's side of the pseudo-terminal: every chunk the program writes, timestamped
// on arrival, and the answers a terminal gives to what it asks.  Over a link of o.rate bytes
// a second it reads only what the link has carried by then (a token bucket with a burst of
// 10 ms or 1 KB).
class TerminalSide {
public:
    explicit TerminalSide(const Options& o) : rate_(o.rate), link_burst_(std::max(1024.0, o.rate / 100))
    {
        answers_.status_reports = o.status_answers;
        answers_.palette = o.palette;
    }

    // How many bytes may be read by now.
    std::size_t room(Nanos now, std::size_t most)
    {
        if (rate_ <= 0) return most;
        double allowed = rate_ * static_cast<double>(now) / 1e9;
        link_used_ = std::max(link_used_, allowed - link_burst_);
        return std::min(most, static_cast<std::size_t>(std::max(0.0, allowed - link_used_)));
    }

    // Takes what was read at t, and answers it on master; false when the answer cannot be
    // written.
    bool take(std::string_view data, Nanos t, int master)
    {
        if (rate_ > 0) link_used_ += static_cast<double>(data.size());
        stream.append(data);
        chunks.push_back(bench::Chunk{t, stream.size()});
        std::string owed = answers_.answer(data);
        return owed.empty() || ::write(master, owed.data(), owed.size()) >= 0;
    }

    std::string stream;
    std::vector<bench::Chunk> chunks;

private:
    bench::TerminalAnswers answers_;
    double rate_;
    double link_burst_;
    double link_used_ = 0;
};

// The quorv binary in a pseudo-terminal of the options' size, in o.dir, recording into rec
// (tests/support/pty_start.h, as the tests start it).
bench::Started start_quorv(const Options& o, const std::string& binary, const std::string& rec)
{
    testing_support::Launch l;
    l.program = binary;
    l.dir = o.dir;
    l.env = {{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"},      {"TMUX", std::nullopt},
             {"QUORV_RECORD", rec},      {"QUORV_DISPLAY", std::nullopt}, {"QUORV_KEYS", std::nullopt}};
    testing_support::Pty pty;
    if (!testing_support::open_pty(pty, o.rows, o.cols)) {
        std::perror("openpty");
        return {};
    }
    testing_support::PtyStarted started = testing_support::start_on_pty(l, pty);
    // The moment its exec succeeded: the start of every time measured.
    bench::Started p;
    p.t0 = Clock::now();
    ::close(pty.slave);
    if (started.error) {
        std::fprintf(stderr, "quorv-bench-pty: cannot run %s: %s\n", binary.c_str(),
                     std::strerror(started.error));
        ::close(pty.master);
        return {};
    }
    p.pid = started.pid;
    p.master = pty.master;
    return p;
}

// Types the script's keys at their times and reads what the program writes, until it has
// closed the terminal (or the run is overdue).
void drive(bench::RealTimeDriver& driver, TerminalSide& side, int master)
{
    char buf[65536];
    for (;;) {
        Nanos now = driver.now();
        if (driver.overdue(now)) break;
        driver.send_due_keys(now, [&](const platform::ScriptKey& k) {
            std::string bytes = key_bytes(k);
            return bytes.empty() || ::write(master, bytes.data(), bytes.size()) >= 0;
        });
        driver.sample_if_due(now);
        Nanos wake = driver.next_wake(true);
        std::size_t room = side.room(now, sizeof buf);
        if (room < 256) wake = std::min(wake, now + 2'000'000);  // the link has nothing to give yet
        int timeout = driver.ms_until(wake);
        pollfd pfd{master, POLLIN, 0};
        int r = room < 256 ? (::poll(nullptr, 0, timeout), 0) : ::poll(&pfd, 1, timeout);
        if (r < 0 && errno != EINTR) break;
        if (r <= 0) continue;
        ssize_t n = ::read(master, buf, room);
        Nanos t = driver.now();
        if (n > 0) {
            if (!side.take(std::string_view(buf, static_cast<std::size_t>(n)), t, master)) break;
            driver.screen_changed(t);
        } else if (n == 0 || errno != EINTR) {
            break;  // EIO: the program has closed the terminal and ended
        }
    }
}

// The frames found in the terminal's stream, and the timing figures taken from their arrival.
int timing_figures(const Options& o, const bench::Script& script, std::vector<platform::Frame> frames,
                   const TerminalSide& side, bench::RealTimeDriver& driver)
{
    const std::vector<bench::Chunk>& chunks = side.chunks;
    std::vector<std::optional<Nanos>> arrival;
    if (!bench::find_frames(frames, side.stream, chunks, o.cols, o.rows, arrival)) {
        note("the frames written could not be found in the terminal's stream; no timings");
        return 1;
    }
    if (chunks.empty() || !arrival[0]) return 1;
    // Frames that reached the terminal (the rest changed nothing it shows, or were left out
    // while it was behind).
    figure("frames_arrived", std::to_string(std::count_if(arrival.begin(), arrival.end(),
                                                          [](const auto& a) { return a.has_value(); })));
    if (!o.dump.empty()) {
        if (std::FILE* f = std::fopen(o.dump.c_str(), "w")) {
            std::fprintf(f, "index\tvirtual_us\tarrival_us\n");
            for (std::size_t i = 0; i < frames.size(); ++i)
                std::fprintf(f, "%zu\t%lld\t%lld\n", i, static_cast<long long>(frames[i].time / 1000),
                             arrival[i] ? static_cast<long long>(*arrival[i] / 1000) : -1LL);
            std::fclose(f);
        }
    }
    figure("first_output_ms", ms(chunks.front().t));
    figure("first_frame_ms", ms(*arrival[0]));

    RealTimeRun run;
    run.frames = std::move(frames);
    run.arrival = std::move(arrival);
    run.key_sent = std::move(driver.key_sent());
    run.samples = std::move(driver.samples());
    run.quick = o.quick;
    print_run_figures(script, run, [&](Nanos from, Nanos to) -> std::optional<std::size_t> {
        std::size_t bytes = 0;
        for (std::size_t i = 0; i < chunks.size(); ++i)
            if (chunks[i].t > from && chunks[i].t <= to) bytes += chunks[i].end - (i ? chunks[i - 1].end : 0);
        return bytes;
    });
    return 0;
}

int run_quorv(const Options& o)
{
    std::optional<bench::Script> script = bench::load_script("quorv-bench-pty", o.keys);
    if (!script) return 1;
    std::string tmp = bench::make_temp_dir("quorv-bench");
    if (tmp.empty()) return 1;
    std::string rec = tmp + "/rec";
    bench::Started p = start_quorv(o, std::filesystem::absolute(o.binary).string(), rec);
    if (p.pid < 0) return 1;

    bench::RealTimeDriver driver(*script, o.quick, p.pid, p.t0);
    TerminalSide side(o);
    drive(driver, side, p.master);
    int status = 0;
    rusage ru{};
    ::wait4(p.pid, &status, 0, &ru);
    Nanos end = driver.now();
    ::close(p.master);

    int code = bench::print_end_figures(driver, status, ru, end, side.stream.size(),
                                        bench::peak_hwm_kb(driver.samples()));
    std::vector<platform::Frame> frames = bench::read_run_recording(tmp, rec);
    if (code != 0 || frames.empty()) {
        note("the run did not end normally; no timings");
        return 1;
    }
    if (o.rate > 0 || o.palette)
        return link_figures(o, *script, frames, side.stream, side.chunks, driver.key_sent(), end);
    return timing_figures(o, *script, std::move(frames), side, driver);
}

// ---- DOSBox ------------------------------------------------------------------------------

int run_dosbox(const std::string& binary, double seconds, int settle_ms)
{
    char tmpl[] = "/tmp/quorv-bench-dosbox-XXXXXX";
    if (!::mkdtemp(tmpl)) return 1;
    std::string home = tmpl;
    int exec_pipe[2];
    if (::pipe2(exec_pipe, O_CLOEXEC) != 0) return 1;
    pid_t pid = ::fork();
    if (pid < 0) return 1;
    if (pid == 0) {
        ::close(exec_pipe[0]);
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::setenv("HOME", home.c_str(), 1);  // DOSBox writes its configuration there
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The shell writes a file just before it pauses: the sign that it is at its prompt.
        std::string mount = "mount c " + home;
        const char* argv[] = {binary.c_str(),          "-c", mount.c_str(), "-c",   "c:", "-c",
                              "echo ready> ready.txt", "-c", "pause",       nullptr};
        bench::exec_or_report(binary.c_str(), const_cast<char* const*>(argv), exec_pipe[1], true);
    }
    if (int failed = bench::exec_errno(exec_pipe)) {
        std::fprintf(stderr, "quorv-bench-pty: cannot run %s: %s\n", binary.c_str(), std::strerror(failed));
        ::waitpid(pid, nullptr, 0);
        return 1;
    }
    Clock::time_point t0 = Clock::now();
    bool ready = false;
    for (int i = 0; i < 300 && !ready; ++i) {
        for (const char* name : {"/READY.TXT", "/ready.txt"})
            if (::access((home + name).c_str(), F_OK) == 0) ready = true;
        if (!ready) ::usleep(50'000);
    }
    double ready_s = static_cast<double>(since(t0, Clock::now())) / 1e9;
    ::usleep(static_cast<useconds_t>(settle_ms) * 1000);
    Sample a = sample(pid, since(t0, Clock::now()));
    ::usleep(static_cast<useconds_t>(seconds * 1e6));
    Sample z = sample(pid, since(t0, Clock::now()));
    bool alive = ::waitpid(pid, nullptr, WNOHANG) == 0;
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 40 && ::waitpid(pid, nullptr, WNOHANG) == 0; ++i) ::usleep(50'000);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    std::filesystem::remove_all(home);
    if (!ready) {
        note("DOSBox never reached its prompt");
        return 1;
    }
    if (!alive || !a.ok || !z.ok) {
        note("DOSBox did not keep running at its prompt");
        return 1;
    }
    figure("dosbox.ready_s", ready_s, 2);
    figure("dosbox.seconds", static_cast<double>(z.t - a.t) / 1e9, 2);
    figure("dosbox.cpu_ms", static_cast<double>(z.on_cpu - a.on_cpu) / 1e6, 1);
    figure("dosbox.cpu_pct",
           100.0 * static_cast<double>(z.on_cpu - a.on_cpu) / static_cast<double>(z.t - a.t), 2);
    figure("dosbox.ticks", std::to_string(z.ticks - a.ticks));
    figure("dosbox.wakeups", std::to_string(z.switches - a.switches));
    figure("dosbox.peak_rss_kb", std::to_string(z.hwm_kb));
    return 0;
}

int usage()
{
    std::fprintf(
        stderr,
        "usage: quorv-bench-pty quorv --binary PATH --dir DIR --keys FILE [--size COLSxROWS] [--quick]\n"
        "                             [--dump FILE] [--palette] [--rate BITS_PER_S] [--no-status-answers]\n"
        "       quorv-bench-pty dosbox [--binary PATH] [--seconds N] [--settle-ms N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return usage();
    std::string what = argv[1];
    Options o;
    std::string dosbox = "dosbox";
    double seconds = 10;
    int settle_ms = 1000;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--quick" || a == "--palette" || a == "--no-status-answers") {
            if (a == "--quick") o.quick = true;
            if (a == "--palette") o.palette = true;
            if (a == "--no-status-answers") o.status_answers = false;
            continue;
        }
        if (i + 1 >= argc) return usage();
        std::string v = argv[++i];
        if (a == "--binary")
            o.binary = dosbox = v;
        else if (a == "--dir")
            o.dir = v;
        else if (a == "--keys")
            o.keys = v;
        else if (a == "--dump")
            o.dump = v;
        else if (a == "--seconds")
            seconds = std::atof(v.c_str());
        else if (a == "--rate")
            o.rate = std::atof(v.c_str()) / 8;  // bits a second on the command line
        else if (a == "--settle-ms")
            settle_ms = std::atoi(v.c_str());
        else if (a == "--size") {
            if (std::sscanf(v.c_str(), "%dx%d", &o.cols, &o.rows) != 2) return usage();
        } else
            return usage();
    }
    ::signal(SIGPIPE, SIG_IGN);
    if (what == "quorv") {
        if (o.binary.empty() || o.dir.empty() || o.keys.empty()) return usage();
        return run_quorv(o);
    }
    if (what == "dosbox") return run_dosbox(dosbox, seconds, settle_ms);
    return usage();
}
