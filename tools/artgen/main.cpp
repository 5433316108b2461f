// SPDX-License-Identifier: BSD-2-Clause
// quorv-artgen: draws the twenty pieces of the top-20 list and writes each as raw text-mode
// rows (OUTDIR/05.bin ... OUTDIR/24.bin, the sources the issue names), each drawn to the
// rows the issue gives its article and checked against them so the data file can be packed
// from them without surprises.  Each ends in a SAUCE record that states its width, 80
// columns: a .bin without one is read at the field's default of 160.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "formats/sauce.h"
#include "issue/issue.h"
#include "platform/pc/text_mode.h"
#include "tools/artgen/pieces.h"

using namespace artgen;

namespace {

// The magazine's article whose source the piece is, or null.
const issue::Article* article_of(const Piece& p)
{
    for (const issue::Article& a : issue::magazine().articles)
        if (a.source == p.source) return &a;
    return nullptr;
}

// Returns an empty string when the piece is fit to pack, or what is wrong with it.
std::string check(std::uint32_t want, const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() != static_cast<std::size_t>(want) * kRowBytes)
        return std::to_string(bytes.size()) + " bytes, the issue wants " +
               std::to_string(static_cast<std::size_t>(want) * kRowBytes);
    for (std::size_t i = 1; i < bytes.size(); i += 2)
        if (bytes[i] & 0x80) return "blinking attribute at byte " + std::to_string(i);
    return {};
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "quorv-artgen: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    int failures = 0;
    for (int i = 0; i < kPieceCount; ++i) {
        const Piece& p = kPieces[i];
        const issue::Article* a = article_of(p);
        if (!a) {
            std::fprintf(stderr, "quorv-artgen: %s: no article of the issue is made from it\n", p.source);
            ++failures;
            continue;
        }
        Canvas c = make_canvas(static_cast<int>(a->rows), Fold::kLikeness);
        p.draw(c);
        std::vector<std::uint8_t> bytes = to_bytes(c);
        std::string problem = check(a->rows, bytes);
        if (!problem.empty()) {
            std::fprintf(stderr, "quorv-artgen: %s (%s): %s\n", p.source, a->label.c_str(), problem.c_str());
            ++failures;
            continue;
        }
        formats::Sauce sauce;
        sauce.title = a->label;
        sauce.data_type = static_cast<std::uint8_t>(formats::SauceData::binary_text);
        sauce.file_type = kTextColumns / 2;  // half the width
        std::vector<std::uint8_t> record =
            formats::write_sauce(sauce, static_cast<std::uint32_t>(bytes.size()));
        bytes.insert(bytes.end(), record.begin(), record.end());
        const char* name = p.source;
        std::ofstream out(dir / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "quorv-artgen: cannot write %s\n", (dir / name).c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
