// SPDX-License-Identifier: BSD-2-Clause
// Renderer cost: the time the terminal renderer takes to diff one frame against what the
// terminal shows and encode the difference, for frames taken from the reference run:
//   menu_full    a menu screen painted whole (a fresh terminal, or after a resize)
//   menu_step    the menu's highlight moved one item
//   fade_step    one step of the title's palette fade-in
//   scroll_step  one row of an art piece rolling in
// Each benchmark alternates between two neighbouring frames, so every render is one real
// step (A to B, then B back to A) and the renderer's state stays that of a live run.
//
// Usage: quorv-bench-render --keys FILE --data-dir DIR [Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/naive_render.h"
#include "bench/reference_run.h"
#include "platform/terminal/term_render.h"

namespace {

constexpr int kCols = 80;
constexpr int kRows = 50;

struct Case {
    std::string name;
    std::size_t a, b;  // frame indices in the reference run
    bool full;         // repaint b whole every time
};

bench::Run g_run;

void render_pair(benchmark::State& state, const Case& c, const bench::Mode& mode)
{
    const platform::Frame &fa = g_run.frames[c.a], &fb = g_run.frames[c.b];
    platform::TermRenderer renderer(mode.mode);
    renderer.set_palette(mode.palette);
    renderer.set_size(kCols, kRows);
    std::string out;
    out.reserve(1 << 17);
    renderer.render(fa, out);
    std::size_t bytes = 0, frames = 0;
    bool at_a = true;
    for (auto _ : state) {
        out.clear();
        if (c.full) {
            renderer.invalidate();
            renderer.render(fb, out);
        } else {
            renderer.render(at_a ? fb : fa, out);
            at_a = !at_a;
        }
        benchmark::DoNotOptimize(out.data());
        bytes += out.size();
        ++frames;
    }
    state.counters["bytes"] = frames ? static_cast<double>(bytes) / static_cast<double>(frames) : 0.0;
    state.counters["cells"] =
        static_cast<double>(c.full ? bench::changed_cells(nullptr, fb) : bench::changed_cells(&fa, fb));
}

int fail(const char* what)
{
    std::fprintf(stderr, "quorv-bench-render: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    bench::BenchmarkSetup setup;
    std::string error;
    if (!bench::setup_benchmark(argc, argv, setup, error)) return fail(error.c_str());
    g_run = std::move(setup.run);
    const bench::Script& script = setup.script;
    std::vector<char*>& rest = setup.rest;

    auto menu = bench::tagged_burst(g_run, script, "menu_step");
    auto title = bench::tagged_burst(g_run, script, "title");
    auto roll = bench::tagged_burst(g_run, script, "roll_200");
    if (!menu || menu->first == 0 || !title || !roll)
        return fail("the key script lacks @title, @menu_step or @roll_200");
    auto fade = bench::palette_changes(g_run.frames, *title);
    if (!fade) return fail("the title burst has no palette change");
    std::size_t f = (fade->first + fade->last) / 2;
    std::size_t s = (roll->first + roll->last) / 2;
    // clang-format off
    const Case cases[] = {
        {"menu_full",   menu->last,      menu->last, true},
        {"menu_step",   menu->first - 1, menu->last, false},
        {"fade_step",   f,               f + 1,      false},
        {"scroll_step", s,               s + 1,      false},
    };
    // clang-format on
    for (const Case& c : cases)
        for (const bench::Mode& m : bench::kModes)
            benchmark::RegisterBenchmark(("render/" + c.name + "/" + m.name).c_str(),
                                         [c, m](benchmark::State& st) { render_pair(st, c, m); })
                ->Unit(benchmark::kMicrosecond);

    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());
    if (benchmark::ReportUnrecognizedArguments(n, rest.data())) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
