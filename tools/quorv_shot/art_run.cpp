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

namespace shot {
namespace {

constexpr const char* kProgram = "quorv-shot";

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

}  // namespace

int run_art(const Options& o, std::ostream& out, std::ostream& err)
{
    if (o.format != Format::png) {
        err << kProgram << ": art is drawn to PNG; an ANSImation's GIF is not built yet\n";
        return kExitUsage;
    }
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
        if (!draw_one(o, source, out, err)) ++failed;
    }
    if (failed > 0 && o.sources.size() > 1)
        err << kProgram << ": " << failed << " of " << o.sources.size() << " sources failed\n";
    return failed == 0 ? kExitOk : kExitWrite;
}

}  // namespace shot
