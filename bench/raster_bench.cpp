// SPDX-License-Identifier: BSD-2-Clause
// Rasteriser cost: the time to draw one frame of the reference run as the VGA's 720x400
// picture, as RGBA pixels (a window, a canvas, a PNG) and as colour numbers (a GIF), and
// to scale a picture sharply to 4:3 at 1440x1080:
//   menu        a menu screen (25 rows, 8x16 font)
//   fade_step   a step of the title's palette fade-in
//   art         a page of article 14 after its roll-in
//   tall        a page of the tall piece (50 rows, 8x8 font)
//
// Usage: quorv-bench-raster --keys FILE --data-dir DIR [Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/reference_run.h"
#include "platform/picture/raster.h"
#include "platform/picture/sharp_scale.h"

namespace {

bench::Run g_run;

struct Case {
    std::string name;
    std::size_t frame;
};

void raster_rgba(benchmark::State& state, std::size_t index)
{
    const platform::Frame& f = g_run.frames[index];
    std::vector<std::uint32_t> pixels(platform::kPicturePixels);
    for (auto _ : state) {
        platform::raster_rgba(f, platform::blink_phase_of(f), pixels.data());
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.counters["rows"] = f.rows;
}

void raster_indices(benchmark::State& state, std::size_t index)
{
    const platform::Frame& f = g_run.frames[index];
    std::vector<std::uint8_t> pixels(platform::kPicturePixels);
    for (auto _ : state) {
        platform::raster_indices(f, platform::blink_phase_of(f), pixels.data());
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.counters["rows"] = f.rows;
}

void scale_4_3(benchmark::State& state, std::size_t index)
{
    const platform::Frame& f = g_run.frames[index];
    std::vector<std::uint32_t> pixels(platform::kPicturePixels), out(1440 * 1080);
    platform::raster_rgba(f, platform::blink_phase_of(f), pixels.data());
    for (auto _ : state) {
        platform::sharp_scale_rgba(pixels.data(), platform::kPictureWidth, platform::kPictureHeight,
                                   out.data(), 1440, 1080);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

int fail(const char* what)
{
    std::fprintf(stderr, "quorv-bench-raster: %s\n", what);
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
    auto tall = bench::tagged_burst(g_run, script, "roll_tall");
    if (!menu || !title || !roll || !tall)
        return fail("the key script lacks @menu_step, @title, @roll_200 or @roll_tall");
    auto fade = bench::palette_changes(g_run.frames, *title);
    if (!fade) return fail("the title burst has no palette change");
    if (g_run.frames[tall->last].rows != 50) return fail("the tall piece's frame is not of 50 rows");
    const Case cases[] = {
        {"menu", menu->last},
        {"fade_step", (fade->first + fade->last) / 2},
        {"art", roll->last},
        {"tall", tall->last},
    };
    for (const Case& c : cases) {
        std::size_t i = c.frame;
        benchmark::RegisterBenchmark(("raster/rgba/" + c.name).c_str(), [i](benchmark::State& st) {
            raster_rgba(st, i);
        })->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("raster/indices/" + c.name).c_str(), [i](benchmark::State& st) {
            raster_indices(st, i);
        })->Unit(benchmark::kMicrosecond);
    }
    std::size_t m = menu->last;
    benchmark::RegisterBenchmark("raster/scale_4_3_1440x1080/menu", [m](benchmark::State& st) {
        scale_4_3(st, m);
    })->Unit(benchmark::kMicrosecond);

    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());
    if (benchmark::ReportUnrecognizedArguments(n, rest.data())) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
