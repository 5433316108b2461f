// SPDX-License-Identifier: BSD-2-Clause
// quorv-shot on a long recording: its peak memory and time for a GIF of every frame.  The
// recording is made here with the reader's own Recorder: a reader sitting in the menu, one
// frame at every vertical sync (the most a recording holds), a counter and a moving
// highlight changing each frame and the palette fading now and then.
//
//   quorv-bench-shot --shot PATH [--frames N] [--keep DIR]
//
// Figures, one a line (name, a tab, the value): the frames, the recording's bytes on disk,
// the GIF's bytes, quorv-shot's peak resident memory (the kernel's ru_maxrss for the child)
// and wall time.  --keep leaves the recording in DIR (for /usr/bin/time -v and the like).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/pc/recorder.h"
#include "platform/pc/text_mode.h"
#include "platform/pc/vga_timing.h"

namespace fs = std::filesystem;

namespace {

void figure(const char* name, double v) { std::printf("shot.%s\t%.3f\n", name, v); }

bool make_recording(const std::string& dir, long frames)
{
    platform::Recorder recorder;
    std::string error;
    if (!recorder.open(dir, error)) {
        std::fprintf(stderr, "quorv-bench-shot: %s\n", error.c_str());
        return false;
    }
    platform::Frame f;
    for (int c = 0; c < 16; ++c)
        for (int k = 0; k < 3; ++k) f.palette[c][k] = static_cast<std::uint8_t>((c * 4 + k * 7) % 64);
    for (int i = 0; i < 25 * 80; ++i) {
        f.cells[i * 2] = static_cast<std::uint8_t>(0xB0 + i % 3);
        f.cells[i * 2 + 1] = 0x17;
    }
    for (long n = 0; n < frames; ++n) {
        f.index = static_cast<std::uint64_t>(n);
        f.time = platform::kVsyncStartNs + n * platform::kFrameNs;
        // The counter at the top left, a highlight bar walking down the menu.
        char text[16];
        int len = std::snprintf(text, sizeof text, "%09ld", n);
        for (int i = 0; i < len; ++i) f.cells[i * 2] = static_cast<std::uint8_t>(text[i]);
        for (int row = 3; row < 23; ++row)
            for (int col = 30; col < 50; ++col)
                f.cells[(row * 80 + col) * 2 + 1] = row == 3 + (n / 7) % 20 ? 0x70 : 0x17;
        // A fade step every 5 s.
        if (n % 350 < 16)
            for (int c = 0; c < 16; ++c) f.palette[c][0] = static_cast<std::uint8_t>((c * 4 + n) % 64);
        if (!recorder.record(f)) {
            std::fprintf(stderr, "quorv-bench-shot: %s\n", recorder.error().c_str());
            return false;
        }
    }
    recorder.close();
    return true;
}

std::uintmax_t bytes_in(const fs::path& dir)
{
    std::uintmax_t total = 0;
    for (const auto& e : fs::directory_iterator(dir)) total += e.is_regular_file() ? e.file_size() : 0;
    return total;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string shot, keep;
    long frames = 100'000;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--shot")
            shot = argv[i + 1];
        else if (a == "--frames")
            frames = std::atol(argv[i + 1]);
        else if (a == "--keep")
            keep = argv[i + 1];
    }
    if (shot.empty() || frames <= 0) {
        std::fprintf(stderr, "usage: quorv-bench-shot --shot PATH [--frames N] [--keep DIR]\n");
        return 2;
    }
    char tmpl[] = "/tmp/quorv-bench-shot-XXXXXX";
    if (!::mkdtemp(tmpl)) return 1;
    const fs::path scratch = tmpl;
    const fs::path rec = keep.empty() ? scratch / "rec" : fs::path(keep);
    const fs::path gif = scratch / "all.gif";
    std::fprintf(stderr, "quorv-bench-shot: recording %ld frames in %s\n", frames, rec.c_str());
    if (!make_recording(rec, frames)) return 1;

    auto start = std::chrono::steady_clock::now();
    pid_t pid = ::fork();
    if (pid == 0) {
        ::execl(shot.c_str(), shot.c_str(), rec.c_str(), gif.c_str(), nullptr);
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (ok) {
        figure("frames", static_cast<double>(frames));
        figure("recording_bytes", static_cast<double>(bytes_in(rec)));
        figure("gif_bytes", static_cast<double>(fs::file_size(gif)));
        figure("peak_rss_kb", static_cast<double>(usage.ru_maxrss));
        figure("wall_s", wall);
    } else {
        std::fprintf(stderr, "quorv-bench-shot: quorv-shot failed (status %d)\n", status);
    }
    fs::remove_all(scratch);
    return ok ? 0 : 1;
}
