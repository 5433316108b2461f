// SPDX-License-Identifier: BSD-2-Clause
// Wire figures: the reference run replayed headless, every presented frame fed to the real
// terminal renderer in each colour mode and to the rewrite-everything baseline, the bytes
// counted.  The byte counts are exact and the same in every run; the renderer's time over
// the whole run is taken several times and the median kept.
//
// Usage: quorv-bench-wire --keys FILE --data-dir DIR [--runs N] [--size COLSxROWS]
// Prints one figure a line: name, a tab, the value.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "bench/naive_render.h"
#include "bench/reference_run.h"
#include "platform/terminal/term_render.h"

namespace {

template <typename T>
T median(std::vector<T> v)
{
    if (v.empty()) return T{};
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int usage()
{
    std::fprintf(stderr,
                 "usage: quorv-bench-wire --keys FILE --data-dir DIR [--runs N] [--size COLSxROWS]\n");
    return 2;
}

struct Options {
    std::string keys_path, data_dir;
    int runs = 5, cols = 80, rows = 50;
};

bool parse_options(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) return false;
        if (a == "--keys")
            o.keys_path = argv[++i];
        else if (a == "--data-dir")
            o.data_dir = argv[++i];
        else if (a == "--runs")
            o.runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--size") {
            if (std::sscanf(argv[++i], "%dx%d", &o.cols, &o.rows) != 2) return false;
        } else
            return false;
    }
    return !o.keys_path.empty() && !o.data_dir.empty();
}

// What the renderer wrote for each frame in one colour mode, and how long it took.
struct ModeRun {
    std::vector<std::size_t> sizes;  // bytes for each frame
    std::vector<double> run_ns;      // the whole run's render time, each time round
    bool same_every_run = true;
};

// Every frame rendered in mode m, o.runs times over, as the terminal display renders them.
ModeRun render_all(const bench::Mode& m, const Options& o, const std::vector<platform::Frame>& views,
                   std::string& out)
{
    ModeRun r;
    r.sizes.resize(views.size());
    for (int run = 0; run < o.runs; ++run) {
        platform::TermRenderer renderer(m.mode);
        renderer.set_palette(m.palette);
        renderer.set_size(o.cols, o.rows);
        double ns = 0;
        for (std::size_t i = 0; i < views.size(); ++i) {
            out.clear();
            auto t0 = std::chrono::steady_clock::now();
            renderer.render(views[i], out);
            ns += static_cast<double>(
                std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0)
                    .count());
            if (run == 0)
                r.sizes[i] = out.size();
            else if (r.sizes[i] != out.size())
                r.same_every_run = false;
        }
        r.run_ns.push_back(ns);
    }
    return r;
}

// The bytes of the frames of a span.
std::size_t span_bytes(const std::vector<std::size_t>& sizes, std::optional<bench::Span> b)
{
    std::size_t n = 0;
    if (b)
        for (std::size_t i = b->first; i <= b->last; ++i) n += sizes[i];
    return n;
}

// One colour mode's figures, against the naive renderer's.
void print_mode(const bench::Mode& m, const Options& o, const bench::Script& script, const bench::Run& run,
                std::size_t changed, std::string& out)
{
    const std::vector<platform::Frame>& views = run.frames;
    const std::size_t n = views.size();
    ModeRun r = render_all(m, o, views, out);
    std::size_t total = 0, written = 0;
    for (std::size_t s : r.sizes) {
        total += s;
        written += s > 0;
    }
    std::size_t naive_total = 0;
    for (std::size_t i = 0; i < n; ++i) {
        out.clear();
        bench::naive_render(m.mode, o.cols, o.rows, views[i], out);
        naive_total += out.size();
    }
    std::string p = std::string(m.name) + ".";
    std::printf("%sframes_written\t%zu\n", p.c_str(), written);
    std::printf("%sbytes\t%zu\n", p.c_str(), total);
    // The title's fade-in: the program's first burst, its first paint included.
    std::printf("%stitle_fade_in_bytes\t%zu\n", p.c_str(),
                span_bytes(r.sizes, bench::tagged_burst(run, script, "title")));
    // Where the bytes go: each named burst of the script.
    for (const bench::Tag& tag : script.tags)
        std::printf("%sburst.%s_bytes\t%zu\n", p.c_str(), tag.name.c_str(),
                    span_bytes(r.sizes, bench::tagged_burst(run, script, tag.name)));
    std::printf("%sbytes_per_frame_median\t%zu\n", p.c_str(), median(r.sizes));
    std::printf("%sbytes_per_frame_max\t%zu\n", p.c_str(), *std::max_element(r.sizes.begin(), r.sizes.end()));
    std::printf("%sbytes_per_changed_cell\t%.2f\n", p.c_str(),
                changed ? static_cast<double>(total) / changed : 0.0);
    std::printf("%snaive_bytes\t%zu\n", p.c_str(), naive_total);
    std::printf("%snaive_ratio\t%.2f\n", p.c_str(), total ? static_cast<double>(naive_total) / total : 0.0);
    std::printf("%srender_us_per_frame\t%.2f\n", p.c_str(),
                median(r.run_ns) / 1000.0 / static_cast<double>(n));
    std::printf("%srender_ms_whole_run\t%.3f\n", p.c_str(), median(r.run_ns) / 1e6);
    std::printf("%sdeterministic\t%s\n", p.c_str(), r.same_every_run ? "yes" : "no");
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parse_options(argc, argv, o)) return usage();
    bench::Script script = bench::parse_script(bench::read_text_file(o.keys_path));
    if (!script.error.empty()) {
        std::fprintf(stderr, "quorv-bench-wire: %s: %s\n", o.keys_path.c_str(), script.error.c_str());
        return 1;
    }
    auto replay_start = std::chrono::steady_clock::now();
    bench::Run run = bench::replay_headless(script, o.data_dir);
    double replay_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - replay_start).count();
    if (run.exit_code != 0 || run.frames.empty()) {
        std::fprintf(stderr, "quorv-bench-wire: the reference run ended with code %d after %zu frames\n",
                     run.exit_code, run.frames.size());
        return 1;
    }
    std::size_t changed = 0;
    for (std::size_t i = 0; i < run.frames.size(); ++i)
        changed += bench::changed_cells(i ? &run.frames[i - 1] : nullptr, run.frames[i]);

    std::printf("terminal\t%dx%d\n", o.cols, o.rows);
    std::printf("frames\t%zu\n", run.frames.size());
    std::printf("virtual_s\t%.3f\n", static_cast<double>(run.frames.back().time) / 1e9);
    std::printf("replay_ms\t%.2f\n", replay_ms);
    std::printf("changed_cells\t%zu\n", changed);
    std::printf("runs\t%d\n", o.runs);

    std::string out;
    out.reserve(1 << 20);
    for (const bench::Mode& m : bench::kModes) print_mode(m, o, script, run, changed, out);
    return 0;
}
