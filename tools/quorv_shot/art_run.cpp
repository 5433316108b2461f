// SPDX-License-Identifier: BSD-2-Clause
// quorv-shot's work for art files: each source read, loaded, drawn and written in turn; a
// bad source is named and the rest still drawn.
#include "tools/quorv_shot/art_run.h"

#include <set>

#include "formats/formats.h"
#include "platform/picture/png_out.h"
#include "tools/quorv_pack/atomic_write.h"
#include "tools/quorv_pack/read_file.h"
#include "tools/quorv_pack/rows.h"
#include "tools/quorv_shot/art_picture.h"
#include "tools/quorv_shot/gif_out.h"

namespace shot {
namespace {

constexpr const char* kProgram = "quorv-shot";
constexpr int kScreenRows = 25;

// Draws one source to its file; false, said on err, when it cannot.
bool draw_one(const Options& o, const std::string& source, std::ostream& out, std::ostream& err)
{
    const std::string shown = pack::printable_name(source);
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!pack::read_whole_file(source, bytes, why)) {
        err << kProgram << ": " << shown << ": cannot read: " << why << "\n";
        return false;
    }
    formats::LoadOptions lo;
    lo.columns = o.columns;
    formats::Loaded l = formats::load(bytes, source, lo);
    if (!l.ok) {
        pack::Problem p{source, pack::Place{}, l.problem.message};
        p.place.offset = l.problem.offset;
        err << kProgram << ": " << pack::describe(p) << "\n";
        return false;
    }
    ArtLook look{o.font, o.letter_spacing, o.ice, o.scale, o.aspect};
    ArtPicture pic;
    const std::string path = source_file_name(o.output, source);
    if (!draw_art(l.canvas, look, pic, why)) {
        err << kProgram << ": " << shown << ": " << why << "\n";
        return false;
    }
    std::vector<std::uint8_t> png;
    bool ok;
    int width = pic.width, height = pic.height;
    if (o.thumbnail > 0) {
        std::vector<std::uint32_t> rgba = thumbnail(pic, o.thumbnail, height);
        width = std::min(o.thumbnail, pic.width);
        ok = platform::encode_png_rgb(rgba.data(), width, height, png, why);
    } else {
        ok = platform::encode_png_indexed(pic.indices.data(), pic.width, pic.height, pic.palette, png, why,
                                          platform::PngEffort::quick);
    }
    if (!ok || !pack::write_atomically(path, png, why)) {
        err << kProgram << ": " << pack::printable_name(path) << ": " << why << "\n";
        return false;
    }
    if (o.info) {
        out << shown << ": " << pack::printable_name(path) << " " << width << "x" << height << ", "
            << l.canvas.width << "x" << l.canvas.height << " cells, font "
            << pack::printable_name(pic.font.name);
        if (!pic.font.substituted.empty())
            out << " (for " << pack::printable_name(pic.font.substituted) << ")";
        out << ", letter spacing " << pic.letter_spacing << ", iCE " << (pic.ice ? "on" : "off") << "\n";
    }
    return true;
}

// An ANSImation (or any stream format) played onto a 25-row screen as a modem of `baud`
// bits a second delivered it, 10 bits a byte as on the wire less the start and stop bits:
// baud / 8 bytes a second, one frame every 1/10 s of that virtual time, the last screen held
// for --hold.
bool play_one(const Options& o, const std::string& source, std::ostream& err)
{
    const std::string shown = pack::printable_name(source);
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!pack::read_whole_file(source, bytes, why)) {
        err << kProgram << ": " << shown << ": cannot read: " << why << "\n";
        return false;
    }
    formats::Format f = formats::format_of(source);
    if (f != formats::Format::ansi && f != formats::Format::avatar && f != formats::Format::pcboard) {
        err << kProgram << ": " << shown << ": only ANSI, Avatar and PCBoard files play; draw it to a PNG\n";
        return false;
    }
    formats::LoadOptions lo;
    lo.columns = o.columns;
    formats::Loaded whole = formats::load(bytes, source, lo);
    auto say = [&](const formats::Problem& problem) {
        pack::Problem p{source, pack::Place{}, problem.message};
        p.place.offset = problem.offset;
        err << kProgram << ": " << pack::describe(p) << "\n";
        return false;
    };
    if (!whole.ok) return say(whole.problem);
    formats::Playback play(bytes, f, lo, kScreenRows);
    formats::Canvas frame = whole.canvas;  // its font, palette, iCE and letter spacing
    frame.height = kScreenRows;
    ArtLook look{o.font, o.letter_spacing, o.ice, o.scale, o.aspect};
    ArtPicture pic;
    play.screen(frame.cells);
    if (!draw_art(frame, look, pic, why)) {
        err << kProgram << ": " << shown << ": " << why << "\n";
        return false;
    }
    const std::string path = source_file_name(o.output, source);
    GifWriter gif(pic.width, pic.height);
    if (!gif.open(path, why)) {
        err << kProgram << ": " << pack::printable_name(path) << ": " << why << "\n";
        return false;
    }
    for (std::uint64_t k = 1;; ++k) {
        // Bytes by the end of frame k: baud / 8 a second, a tenth of a second a frame.
        std::size_t upto = static_cast<std::size_t>(std::min<std::uint64_t>(play.length(), k * o.baud / 80));
        if (!play.advance_to(upto)) return say(play.problem());
        play.screen(frame.cells);
        draw_art(frame, look, pic, why);
        bool last = upto >= play.length();
        std::int64_t delay = last ? std::max<std::int64_t>(10, o.hold / 10'000'000) : 10;
        if (!gif.add(pic.indices, pic.palette, delay, why)) break;
        if (last) break;
    }
    if (!why.empty() || !gif.finish(why)) {
        err << kProgram << ": " << pack::printable_name(path) << ": " << why << "\n";
        return false;
    }
    return true;
}

}  // namespace

int run_art(const Options& o, std::ostream& out, std::ostream& err)
{
    int failed = 0;
    std::set<std::string> written;
    for (const std::string& source : o.sources) {
        // Two sources of one name (a.ans, a.xb) would write one file: the second is refused.
        if (!written.insert(source_file_name(o.output, source)).second) {
            err << kProgram << ": " << pack::printable_name(source) << ": "
                << pack::printable_name(source_file_name(o.output, source))
                << " is another source's picture already; not drawn\n";
            ++failed;
            continue;
        }
        if (!(o.format == Format::gif ? play_one(o, source, err) : draw_one(o, source, out, err))) ++failed;
    }
    if (failed > 0 && o.sources.size() > 1)
        err << kProgram << ": " << failed << " of " << o.sources.size() << " sources failed\n";
    return failed == 0 ? kExitOk : kExitWrite;
}

}  // namespace shot
