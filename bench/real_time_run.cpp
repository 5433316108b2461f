// SPDX-License-Identifier: BSD-2-Clause
// The real-time runs' shared measuring: see real_time_run.h.
#include "bench/real_time_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "platform/pc/recording.h"

namespace bench {
namespace {

constexpr Nanos kQuiet = 150'000'000;
constexpr Nanos kQuickLongest = 1'500'000'000;  // a longer effect (a roll-in) is cut short
constexpr Nanos kIdleFull = 10'000'000'000;
constexpr Nanos kIdleQuick = 1'000'000'000;
constexpr Nanos kIdleMargin = 200'000'000;  // after the last frame, before the idle window opens

enum class Part { kWhole, kPaletteChanges, kAfterPaletteChanges };

struct Effect {
    const char* tag;
    const char* key;  // figure name
    Part part;
};
// What is timed and what its CPU share is taken over.
static const Effect kEffects[] = {
    // tag        figure           part of the burst
    {"title", "title_fade_in", Part::kPaletteChanges}, {"prose_in", "prose_fade_in", Part::kPaletteChanges},
    {"roll_61", "roll_in_61", Part::kWhole},           {"roll_200", "roll_in_200", Part::kWhole},
    {"roll_tall", "roll_in_tall", Part::kWhole},       {"push", "push", Part::kWhole},
    {"farewell", "fade_out", Part::kPaletteChanges},   {"farewell", "shake", Part::kAfterPaletteChanges},
};

}  // namespace

std::optional<Script> load_script(const char* who, const std::string& path)
{
    Script script = parse_script(read_text_file(path));
    if (script.error.empty()) return script;
    std::fprintf(stderr, "%s: %s: %s\n", who, path.c_str(), script.error.c_str());
    return std::nullopt;
}

std::string make_temp_dir(const char* prefix)
{
    std::string tmpl = std::string("/tmp/") + prefix + "-XXXXXX";
    return ::mkdtemp(tmpl.data()) ? tmpl : std::string();
}

Started start_program(const char* who, const std::string& binary, char* const argv[],
                      const std::function<void()>& prepare)
{
    Started p;
    int exec_pipe[2];
    if (::pipe2(exec_pipe, O_CLOEXEC) != 0) return p;
    p.pid = ::fork();
    if (p.pid < 0) {
        std::perror("fork");
        ::close(exec_pipe[0]);
        ::close(exec_pipe[1]);
        return p;
    }
    if (p.pid == 0) {
        ::close(exec_pipe[0]);
        prepare();
        exec_or_report(binary.c_str(), argv, exec_pipe[1]);
    }
    // The pipe closes at the exec: that moment is the start of every time measured.
    int failed = exec_errno(exec_pipe);
    p.t0 = Clock::now();
    if (failed) {
        std::fprintf(stderr, "%s: cannot run %s: %s\n", who, binary.c_str(), std::strerror(failed));
        ::waitpid(p.pid, nullptr, 0);
        if (p.master >= 0) ::close(p.master);
        return Started{};
    }
    return p;
}

[[noreturn]] void exec_or_report(const char* path, char* const argv[], int report_fd, bool search_path)
{
    if (search_path)
        ::execvp(path, argv);
    else
        ::execv(path, argv);
    int e = errno;
    [[maybe_unused]] ssize_t w = ::write(report_fd, &e, sizeof e);
    ::_exit(127);
}

int exec_errno(int exec_pipe[2])
{
    ::close(exec_pipe[1]);
    int e = 0;
    ssize_t got = ::read(exec_pipe[0], &e, sizeof e);
    ::close(exec_pipe[0]);
    return got == static_cast<ssize_t>(sizeof e) ? e : 0;
}

std::string read_proc_file(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string s;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return s;
}

long proc_field(const std::string& text, const char* name)
{
    std::size_t at = text.find(name);
    if (at == std::string::npos) return 0;
    return std::strtol(text.c_str() + at + std::strlen(name), nullptr, 10);
}

Nanos since(Clock::time_point t0, Clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t - t0).count();
}

double ms(Nanos ns) { return static_cast<double>(ns) / 1e6; }

void figure(const char* name, const std::string& value) { std::printf("%s\t%s\n", name, value.c_str()); }
void figure(const char* name, double value, int decimals)
{
    std::printf("%s\t%.*f\n", name, decimals, value);
}
void note(const std::string& text) { std::printf("note\t%s\n", text.c_str()); }

Sample sample(pid_t pid, Nanos t)
{
    Sample s;
    s.t = t;
    std::string p = "/proc/" + std::to_string(pid);
    std::string sched = read_proc_file(p + "/schedstat");
    std::string stat = read_proc_file(p + "/stat");
    std::string status = read_proc_file(p + "/status");
    if (stat.empty() || status.empty()) return s;
    // Fields after the command name, which ends at the last ')': state is field 3, utime 14.
    std::size_t close = stat.rfind(')');
    std::istringstream in(stat.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && in >> field; ++i) {
        if (i == 14) utime = std::atol(field.c_str());
        if (i == 15) stime = std::atol(field.c_str());
    }
    s.ticks = utime + stime;
    // Without schedstat (a kernel built without it) the ticks are all there is.
    s.on_cpu = sched.empty() ? s.ticks * (1'000'000'000 / ::sysconf(_SC_CLK_TCK))
                             : std::strtoll(sched.c_str(), nullptr, 10);
    s.switches =
        proc_field(status, "voluntary_ctxt_switches:") + proc_field(status, "nonvoluntary_ctxt_switches:");
    s.hwm_kb = proc_field(status, "VmHWM:");
    s.ok = status.find("VmHWM:") != std::string::npos;
    return s;
}

const Sample* sample_before(const std::vector<Sample>& v, Nanos t)
{
    const Sample* best = nullptr;
    for (const Sample& s : v)
        if (s.ok && s.t <= t) best = &s;
    return best;
}
const Sample* sample_after(const std::vector<Sample>& v, Nanos t)
{
    for (const Sample& s : v)
        if (s.ok && s.t >= t) return &s;
    return nullptr;
}
Nanos KeySchedule::due(std::size_t next, Nanos last_output, Nanos last_key) const
{
    const platform::ScriptKey& k = script.keys[next];
    if (!quick) return k.time;
    if (next > 0 && k.time == script.keys[next - 1].time) return last_key;  // typed together
    Nanos due = std::min(std::max(last_output, last_key) + kQuiet, last_key + kQuickLongest);
    if (static_cast<int>(next) - 1 == idle_key) due = last_output + kIdleMargin + kIdleQuick + kQuiet;
    return due;
}

RealTimeDriver::RealTimeDriver(const Script& script, bool quick, pid_t pid, Clock::time_point t0)
    : script_(script), schedule_{script, quick, script.tag("idle") ? script.tag("idle")->key : -2}, pid_(pid),
      t0_(t0), deadline_((script.keys.empty() ? 0 : script.keys.back().time) + 60'000'000'000),
      key_sent_(script.keys.size(), -1)
{}

bool RealTimeDriver::overdue(Nanos now)
{
    if (now <= deadline_) return false;
    if (!timed_out_) ::kill(pid_, SIGKILL);
    timed_out_ = true;
    return true;
}

void RealTimeDriver::send_due_keys(Nanos now, const std::function<bool(const platform::ScriptKey&)>& send)
{
    while (next_key_ < script_.keys.size() && key_due() <= now) {
        if (!send(script_.keys[next_key_])) break;
        key_sent_[next_key_] = since(t0_, Clock::now());
        last_key_ = key_sent_[next_key_];
        ++next_key_;
    }
}

void RealTimeDriver::sample_if_due(Nanos now)
{
    if (now < next_sample_) return;
    samples_.push_back(sample(pid_, now));
    next_sample_ = now + kSampleEvery;
}

void RealTimeDriver::screen_changed(Nanos t)
{
    last_output_ = t;
    samples_.push_back(sample(pid_, t));
}

Nanos RealTimeDriver::next_wake(bool keys_ready) const
{
    Nanos wake = next_sample_;
    if (keys_ready && next_key_ < script_.keys.size()) wake = std::min(wake, key_due());
    return wake;
}

int RealTimeDriver::ms_until(Nanos wake) const
{
    return static_cast<int>(std::max<Nanos>(0, (wake - since(t0_, Clock::now()) + 999'999) / 1'000'000));
}

int print_end_figures(const RealTimeDriver& driver, int status, const rusage& ru, Nanos end,
                      std::optional<std::size_t> bytes_written, long peak_kb)
{
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    figure("exit_code", std::to_string(code));
    if (driver.timed_out()) note("the run did not end within a minute of its last key and was stopped");
    figure("run_wall_s", ms(end) / 1000.0);
    figure("keys_sent", std::to_string(driver.keys_sent()));
    if (bytes_written) figure("bytes_written", std::to_string(*bytes_written));
    figure("cpu_total_s", static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                              static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6);
    figure("peak_rss_kb", std::to_string(peak_kb));
    return code;
}

long peak_hwm_kb(const std::vector<Sample>& samples)
{
    long hwm = 0;
    for (const Sample& s : samples) hwm = std::max(hwm, s.hwm_kb);
    return hwm;
}

std::vector<platform::Frame> read_run_recording(const std::string& tmp, const std::string& rec)
{
    std::vector<platform::Frame> frames;
    std::string recording_error;
    bool recorded = platform::read_recording(rec, frames, recording_error);
    std::filesystem::remove_all(tmp);
    figure("frames", std::to_string(frames.size()));
    if (!recorded) note("the recording cannot be read: " + recording_error);
    return frames;
}

namespace {

// The most frames within any one second of the times given.
std::size_t most_in_a_second(const std::vector<Nanos>& t)
{
    std::size_t best = 0, j = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        while (t[i] - t[j] >= 1'000'000'000) ++j;
        best = std::max(best, i - j + 1);
    }
    return best;
}

// The frame counts: the most frames that arrived within any one second, and within any
// second of virtual time; how much sooner than its virtual time says the final state arrived.
void print_frame_counts(const RealTimeRun& run)
{
    const std::vector<platform::Frame>& frames = run.frames;
    const std::vector<std::optional<Nanos>>& arrival = run.arrival;
    std::vector<Nanos> wall;
    for (const auto& a : arrival)
        if (a) wall.push_back(*a);
    figure("max_frames_in_1s_wall", std::to_string(most_in_a_second(wall)));
    // The same without the final state, which is presented when the program ends rather than
    // at a vertical sync.
    if (!wall.empty() && arrival.back()) wall.pop_back();
    figure("max_frames_in_1s_wall_at_vsyncs", std::to_string(most_in_a_second(wall)));
    figure("max_frames_in_1s_virtual", std::to_string(most_in_a_second(bench::frame_times(frames))));
    if (frames.size() >= 2 && arrival[frames.size() - 1] && arrival[frames.size() - 2]) {
        Nanos v = frames.back().time - frames[frames.size() - 2].time;
        Nanos w = *arrival[frames.size() - 1] - *arrival[frames.size() - 2];
        figure("final_frame_early_ms", ms(v - w), 2);
    }
}

// The bursts of a run as they reached the screen.
class ArrivedBursts {
public:
    explicit ArrivedBursts(const RealTimeRun& run) : run_(run), vtimes_(bench::frame_times(run.frames)) {}

    // The burst from the first frame that arrived after the tagged key was sent.
    std::optional<bench::Span> burst(const bench::Tag& tag) const
    {
        Nanos from = tag.key < 0 ? 0 : run_.key_sent[static_cast<std::size_t>(tag.key)];
        if (from < 0) return std::nullopt;
        for (std::size_t i = 0; i < run_.frames.size(); ++i)
            if (run_.arrival[i] && *run_.arrival[i] >= from) return bench::burst_from(vtimes_, i);
        return std::nullopt;
    }

    // A span narrowed to the frames that reached the screen: a display shows nothing for a
    // frame that looks as the one before.
    std::optional<bench::Span> arrived(std::optional<bench::Span> s) const
    {
        if (!s) return s;
        while (s->first < s->last && !run_.arrival[s->first]) ++s->first;
        while (s->last > s->first && !run_.arrival[s->last]) --s->last;
        return s;
    }

private:
    const RealTimeRun& run_;
    std::vector<Nanos> vtimes_;
};

// Each effect's length on the screen against its virtual length, and its CPU share.
void print_effect_figures(const Script& script, const RealTimeRun& run, const ArrivedBursts& bursts)
{
    const std::vector<platform::Frame>& frames = run.frames;
    const std::vector<std::optional<Nanos>>& arrival = run.arrival;
    for (const Effect& e : kEffects) {
        const bench::Tag* tag = script.tag(e.tag);
        std::optional<bench::Span> b = tag ? bursts.burst(*tag) : std::nullopt;
        std::optional<bench::Span> s = b;
        if (b && e.part == Part::kPaletteChanges) s = bench::palette_changes(frames, *b);
        if (b && e.part == Part::kAfterPaletteChanges) s = bench::after_palette_changes(frames, *b);
        s = bursts.arrived(s);
        if (!s || s->last <= s->first || !arrival[s->first] || !arrival[s->last]) {
            note(std::string("no ") + e.key + " in this run");
            continue;
        }
        Nanos v = frames[s->last].time - frames[s->first].time;
        Nanos w = *arrival[s->last] - *arrival[s->first];
        std::string p = std::string("effect.") + e.key + ".";
        figure((p + "frames").c_str(), std::to_string(s->last - s->first + 1));
        figure((p + "virtual_ms").c_str(), ms(v), 2);
        figure((p + "wall_ms").c_str(), ms(w), 2);
        figure((p + "deviation_pct").c_str(),
               v ? 100.0 * static_cast<double>(w - v) / static_cast<double>(v) : 0.0, 2);
        const Sample* a = sample_after(run.samples, *arrival[s->first]);
        const Sample* z = sample_before(run.samples, *arrival[s->last]);
        if (a && z && z->t > a->t)
            figure((p + "cpu_pct").c_str(),
                   100.0 * static_cast<double>(z->on_cpu - a->on_cpu) / static_cast<double>(z->t - a->t), 2);
    }
}

// Idle: from shortly after the tagged key's burst has ended until the next key.
void print_idle_figures(const Script& script, const RealTimeRun& run, const ArrivedBursts& bursts,
                        const BytesBetween& bytes_between)
{
    const bench::Tag* idle_tag = script.tag("idle");
    if (!idle_tag) {
        note("the key script has no @idle tag");
        return;
    }
    std::optional<bench::Span> b = bursts.arrived(bursts.burst(*idle_tag));
    std::size_t after = static_cast<std::size_t>(idle_tag->key) + 1;
    if (b && run.arrival[b->last] && after < run.key_sent.size()) {
        Nanos from = *run.arrival[b->last] + kIdleMargin;
        Nanos to = std::min(from + (run.quick ? kIdleQuick : kIdleFull), run.key_sent[after]);
        const Sample* a = sample_after(run.samples, from);
        const Sample* z = sample_before(run.samples, to);
        if (a && z && z->t > a->t) {
            double secs = static_cast<double>(z->t - a->t) / 1e9;
            figure("idle.seconds", secs, 2);
            figure("idle.cpu_ms", static_cast<double>(z->on_cpu - a->on_cpu) / 1e6, 3);
            figure("idle.cpu_pct",
                   100.0 * static_cast<double>(z->on_cpu - a->on_cpu) / static_cast<double>(z->t - a->t), 4);
            figure("idle.ticks", std::to_string(z->ticks - a->ticks));
            figure("idle.tick_hz", std::to_string(::sysconf(_SC_CLK_TCK)));
            figure("idle.wakeups", std::to_string(z->switches - a->switches));
            if (std::optional<std::size_t> bytes = bytes_between(a->t, z->t))
                figure("idle.bytes", std::to_string(*bytes));
        }
    }
    if (!b) note("no idle window in this run");
}

}  // namespace

void print_run_figures(const Script& script, const RealTimeRun& run, const BytesBetween& bytes_between)
{
    print_frame_counts(run);
    ArrivedBursts bursts(run);
    print_effect_figures(script, run, bursts);
    print_idle_figures(script, run, bursts, bytes_between);
}

}  // namespace bench
