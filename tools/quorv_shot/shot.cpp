// SPDX-License-Identifier: BSD-2-Clause
// quorv-shot's work: read the recording, pick the frames, draw them, write the files.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/pc/recording.h"
#include "platform/picture/png_out.h"
#include "platform/picture/raster.h"
#include "tools/quorv_pack/atomic_write.h"
#include "tools/quorv_pack/rows.h"
#include "tools/quorv_shot/art_run.h"
#include "tools/quorv_shot/cli.h"
#include "tools/quorv_shot/gif_out.h"
#include "tools/quorv_shot/picture.h"
#include "tools/quorv_shot/timing.h"

namespace shot {
namespace {

constexpr const char* kProgram = "quorv-shot";
constexpr const char* kVersion = QUORV_VERSION;  // from VERSION, by the build

bool same_palette(const platform::Frame& a, const platform::Frame& b)
{
    return std::memcmp(a.palette, b.palette, sizeof a.palette) == 0;
}

// Reads frame i of the recording; says why not on err.
bool read_frame(const platform::RecordingReader& rec, std::size_t i, platform::Frame& f, std::ostream& err)
{
    std::string error;
    if (rec.read(i, f, error)) return true;
    err << kProgram << ": " << pack::printable_name(error) << "\n";
    return false;
}

// Two frames, the one before and this one, read in turn: a recording is never held whole.
struct FramePair {
    std::unique_ptr<platform::Frame> before = std::make_unique<platform::Frame>();
    std::unique_ptr<platform::Frame> now = std::make_unique<platform::Frame>();
};

int list_frames(const platform::RecordingReader& rec, std::ostream& out, std::ostream& err)
{
    out << "index\ttime_s\trows\tchanged\n";
    FramePair pair;
    for (std::size_t i = 0; i < rec.size(); ++i) {
        std::swap(pair.before, pair.now);
        if (!read_frame(rec, i, *pair.now, err)) return kExitUsage;
        const platform::Frame& f = *pair.now;
        std::string changed;
        if (i == 0) {
            changed = "first";
        } else {
            const platform::Frame& p = *pair.before;
            const std::size_t bytes = static_cast<std::size_t>(f.rows) * kRowBytes;
            if (p.rows != f.rows)
                changed += " rows";
            else if (std::memcmp(&p.cells[0], &f.cells[0], bytes) != 0)
                changed += " cells";
            if (!same_palette(p, f)) changed += " palette";
            if (p.cursor_visible != f.cursor_visible || p.cursor_row != f.cursor_row ||
                p.cursor_col != f.cursor_col)
                changed += " cursor";
            if (p.blink_shown != f.blink_shown) changed += " blink";
            changed = changed.empty() ? "-" : changed.substr(1);
        }
        char time[32];
        std::snprintf(time, sizeof time, "%.6f", static_cast<double>(f.time) / 1e9);
        out << f.index << "\t" << time << "\t" << f.rows << "\t" << changed << "\n";
    }
    return kExitOk;
}

bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes, std::ostream& err)
{
    std::string error;
    if (pack::write_atomically(path, bytes, error)) return true;
    err << kProgram << ": " << pack::printable_name(path) << ": " << error << "\n";
    return false;
}

int write_pngs(const Options& o, const platform::RecordingReader& rec, const Selection& s, std::ostream& err)
{
    if (s.first != s.last && !is_frame_pattern(o.output)) {
        const std::string why = frame_pattern_problem(o.output);
        err << kProgram << ": " << (s.last - s.first + 1)
            << " frames need an output name with %d, as in shot-%04d.png";
        if (why != "it has no %d")
            err << "; in " << pack::printable_name(o.output) << ", " << pack::printable_name(why);
        err << "\n";
        return kExitUsage;
    }
    if (s.first == s.last && frame_file_name(o.output, 0).empty()) {
        err << kProgram << ": in " << pack::printable_name(o.output) << ", "
            << pack::printable_name(frame_pattern_problem(o.output)) << "\n";
        return kExitUsage;
    }
    std::vector<std::uint8_t> indices, file;
    std::vector<std::uint32_t> rgba;
    const Size size = picture_size(o.scale, o.aspect);
    auto frame = std::make_unique<platform::Frame>();
    for (std::size_t i = s.first; i <= s.last; ++i) {
        platform::Frame& f = *frame;
        if (!read_frame(rec, i, f, err)) return kExitUsage;
        std::string error;
        bool ok;
        if (o.aspect == Aspect::square) {
            // Whole multiples keep the frame's 16 colours exactly: a palette PNG.
            std::uint8_t palette[16][4];
            platform::raster_palette(f, palette);
            draw_indices(f, o.scale, o.aspect, indices);
            ok = platform::encode_png_indexed(indices.data(), size.width, size.height, palette, file, error);
        } else {
            draw_rgba(f, o.scale, o.aspect, rgba);
            ok = platform::encode_png_rgb(rgba.data(), size.width, size.height, file, error);
        }
        const std::string path = frame_file_name(o.output, f.index);
        if (!ok) {
            err << kProgram << ": " << pack::printable_name(path) << ": " << error << "\n";
            return kExitWrite;
        }
        if (!write_file(path, file, err)) return kExitWrite;
    }
    return kExitOk;
}

// The GIF is written as its frames are drawn, each screen read when it is drawn, into the
// new file that takes the output's place at the end: the memory it takes is a few pictures,
// however long the recording.
int write_gif(const Options& o, const platform::RecordingReader& rec, const Selection& s, std::ostream& err)
{
    const Size size = picture_size(o.scale, o.aspect);
    GifWriter gif(size.width, size.height);
    std::vector<std::uint8_t> indices;
    std::string error;
    const std::string path = frame_file_name(o.output, 0);  // its %% read as in a PNG's name
    auto say = [&](int code) {
        err << kProgram << ": " << pack::printable_name(path) << ": " << error << "\n";
        return code;
    };
    if (!gif.open(path, error)) return say(kExitWrite);
    auto frame = std::make_unique<platform::Frame>();
    for (const Shown& shown : gif_timing(rec.times(), s, kMinDelayCs)) {
        if (!read_frame(rec, shown.frame, *frame, err)) return kExitUsage;
        std::uint8_t palette[16][4];
        platform::raster_palette(*frame, palette);
        draw_indices(*frame, o.scale, o.aspect, indices);
        if (!gif.add(indices, palette, shown.delay_cs, error)) return say(kExitWrite);
    }
    return gif.finish(error) ? kExitOk : say(kExitWrite);
}

}  // namespace

int run_quorv_shot(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    Parsed p = parse_args(args);
    if (!p.ok) {
        err << kProgram << ": " << p.error << "\n";
        return kExitUsage;
    }
    const Options& o = p.options;
    if (o.help) {
        out << kHelp;
        return kExitOk;
    }
    if (o.version) {
        out << kProgram << " " << kVersion << "\n";
        return kExitOk;
    }
    // A recording is a directory; any file is a piece of art.
    std::error_code ec;
    if (!o.list && (o.sources.size() > 1 || std::filesystem::is_regular_file(o.recording, ec)))
        return run_art(o, out, err);
    platform::RecordingReader rec;
    std::string error;
    if (!rec.open(o.recording, error) || rec.size() == 0) {
        // The message quotes the directory's name and the recording's own text: escaped.
        err << kProgram << ": " << pack::printable_name(error.empty() ? o.recording + ": no frames" : error)
            << "\n";
        return kExitUsage;
    }
    if (o.list) return list_frames(rec, out, err);
    Range range;
    if (o.place) {
        // The first run of frames at the place.
        std::size_t first = 0;
        while (first < rec.size() && rec.place(first) != *o.place) ++first;
        if (first == rec.size()) {
            err << kProgram << ": no frame of the recording is at " << platform::place_text(*o.place) << "\n";
            return kExitUsage;
        }
        std::size_t last = first;
        while (last + 1 < rec.size() && rec.place(last + 1) == *o.place) ++last;
        range.first = o.format == Format::png ? last : first;
        range.last = last;
    } else if (o.range)
        range = *o.range;
    else if (o.format == Format::png)
        range.last_only = true;
    Selection s;
    if (!select_frames(rec.times(), range, o.hold, s, error)) {
        err << kProgram << ": " << error << "\n";
        return kExitUsage;
    }
    return o.format == Format::png ? write_pngs(o, rec, s, err) : write_gif(o, rec, s, err);
}

}  // namespace shot
