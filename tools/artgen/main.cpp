// SPDX-License-Identifier: BSD-2-Clause
// quorv-artgen: draws the twenty pieces of the top-20 list and writes each as raw text-mode
// rows (OUTDIR/05.bin ... OUTDIR/24.bin), checking every one against the article table so
// the data file can be packed from them without surprises.  Each ends in a SAUCE record that
// states its width, 80 columns: a .bin without one is read at the field's default of 160.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "articles/article_table.h"
#include "formats/sauce.h"
#include "tools/artgen/pieces.h"

using namespace artgen;

namespace {

// Returns an empty string when the piece is fit to pack, or what is wrong with it.
std::string check(const Piece& p, const std::vector<std::uint8_t>& bytes)
{
    std::uint32_t want = article_table.row_count[p.article - 1];
    if (static_cast<std::uint32_t>(p.rows) != want)
        return "drawn for " + std::to_string(p.rows) + " rows, the article table has " + std::to_string(want);
    if (bytes.size() != static_cast<std::size_t>(want) * kRowBytes)
        return std::to_string(bytes.size()) + " bytes, the article table wants " +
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
        Canvas c = make_canvas(p.rows, Fold::kLikeness);
        p.draw(c);
        std::vector<std::uint8_t> bytes = to_bytes(c);
        std::string problem = check(p, bytes);
        if (!problem.empty()) {
            std::fprintf(stderr, "quorv-artgen: article %d (%s): %s\n", p.article, p.file, problem.c_str());
            ++failures;
            continue;
        }
        formats::Sauce sauce;
        sauce.title = p.file;
        sauce.data_type = static_cast<std::uint8_t>(formats::SauceData::binary_text);
        sauce.file_type = kTextColumns / 2;  // half the width
        std::vector<std::uint8_t> record =
            formats::write_sauce(sauce, static_cast<std::uint32_t>(bytes.size()));
        bytes.insert(bytes.end(), record.begin(), record.end());
        char name[16];
        std::snprintf(name, sizeof name, "%02d.bin", p.article);
        std::ofstream out(dir / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "quorv-artgen: cannot write %s\n", (dir / name).c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
