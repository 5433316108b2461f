// SPDX-License-Identifier: BSD-2-Clause
// quorv-codepages: makes the C++ table of the DOS code pages art files name in their SAUCE
// record ("IBM VGA 866"), for quorv-shot.  Each byte of a page is turned into Unicode by iconv;
// where code page 437 has that character the page draws IBM's own glyph (the table holds its
// CP437 code), and otherwise the glyph of the first of the given Linux console fonts (Debian's
// console-setup VGA fonts, PSF with a Unicode table) that has it.  This is done for each of
// the IBM fonts' heights, 16 (VGA), 14 (EGA) and 8 (VGA50, EGA43), from the console fonts of
// that height; a character none of them has is drawn as CP437's '?'.
//
//   quorv-codepages OUT.cpp FONT.psf.gz...
#include <iconv.h>
#include <zlib.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/pc/cp437.h"

namespace {

// The pages, as iconv names them.
const int kPages[] = {737, 775, 850, 852, 855, 857, 858, 860, 861, 862, 863, 864, 865, 866, 869};

// The heights of the IBM fonts, in the order of CodePage::sizes.
const int kHeights[] = {16, 14, 8};

struct ConsoleFont {
    std::string name;
    int height = 0;
    std::map<char32_t, std::vector<std::uint8_t>> glyphs;  // `height` lines each
};

bool read_gz(const char* path, std::vector<std::uint8_t>& out)
{
    gzFile f = gzopen(path, "rb");
    if (!f) return false;
    std::uint8_t buf[65536];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0) out.insert(out.end(), buf, buf + n);
    gzclose(f);
    return n == 0;
}

// A PSF1 font of 8x16, 8x14 or 8x8 glyphs with its Unicode table (mode bit 1); false for
// anything else.
bool read_psf(const char* path, ConsoleFont& font)
{
    std::vector<std::uint8_t> b;
    if (!read_gz(path, b) || b.size() < 4 || b[0] != 0x36 || b[1] != 0x04 || !(b[2] & 2) ||
        (b[3] != 16 && b[3] != 14 && b[3] != 8))
        return false;
    const std::size_t h = b[3];
    font.height = b[3];
    std::size_t count = b[2] & 1 ? 512 : 256;
    std::size_t at = 4 + count * h;
    if (b.size() < at) return false;
    for (std::size_t g = 0; g < count && at + 1 < b.size(); ++g) {
        bool sequence = false;  // after FFFEh come sequences of combining characters: skipped
        while (at + 1 < b.size()) {
            char32_t u = static_cast<char32_t>(b[at] | (b[at + 1] << 8));
            at += 2;
            if (u == 0xFFFF) break;
            if (u == 0xFFFE) sequence = true;
            if (sequence || font.glyphs.count(u)) continue;
            font.glyphs[u].assign(b.begin() + static_cast<std::ptrdiff_t>(4 + g * h),
                                  b.begin() + static_cast<std::ptrdiff_t>(4 + g * h + h));
        }
    }
    std::string p = path;
    std::size_t slash = p.rfind('/');
    font.name = p.substr(slash == std::string::npos ? 0 : slash + 1);
    font.name = font.name.substr(0, font.name.find('.'));
    return true;
}

// The character byte b stands for in code page `page`, or 0 when iconv has none.
char32_t unicode_of(int page, std::uint8_t b)
{
    iconv_t cd = iconv_open("UTF-32LE", ("CP" + std::to_string(page)).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
    char in[1] = {static_cast<char>(b)};
    char out[8];
    char *ip = in, *op = out;
    std::size_t il = 1, ol = sizeof out;
    std::size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (r == static_cast<std::size_t>(-1) || ol != 4) return 0;
    auto* u = reinterpret_cast<unsigned char*>(out);
    return static_cast<char32_t>(u[0] | (u[1] << 8) | (u[2] << 16) | (u[3] << 24));
}

// One page at one height: each byte's CP437 code (-1 for a console font's glyph, kept in
// `own`), how many glyphs were borrowed and from which fonts.
struct Sized {
    int code[256];
    std::vector<std::vector<std::uint8_t>> own = std::vector<std::vector<std::uint8_t>>(256);
    int borrowed = 0;
    int missing = 0;  // characters no font of the height has, drawn as '?'
    std::string used;
};

Sized make_size(int page, int height, const std::vector<ConsoleFont>& fonts)
{
    Sized s;
    for (int b = 0; b < 256; ++b) {
        int code = b;  // below 80h the pages are ASCII with CP437's pictures for controls
        if (b >= 0x80) {
            char32_t u = unicode_of(page, static_cast<std::uint8_t>(b));
            code = u ? platform::unicode_to_cp437(u) : '?';
            if (code < 0) {
                code = '?';
                ++s.missing;
                for (const ConsoleFont& f : fonts) {
                    if (f.height != height) continue;
                    auto g = f.glyphs.find(u);
                    if (g == f.glyphs.end()) continue;
                    s.own[b] = g->second;
                    code = -1;
                    ++s.borrowed;
                    --s.missing;
                    if (s.used.find(f.name) == std::string::npos)
                        s.used += (s.used.empty() ? "" : ", ") + f.name;
                    break;
                }
            }
        }
        s.code[b] = code;
    }
    return s;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: quorv-codepages OUT.cpp FONT.psf.gz...\n");
        return 2;
    }
    std::vector<ConsoleFont> fonts;
    for (int i = 2; i < argc; ++i) {
        ConsoleFont f;
        if (!read_psf(argv[i], f)) {
            std::fprintf(stderr,
                         "quorv-codepages: %s is no 8x16, 8x14 or 8x8 PSF font with a Unicode table\n",
                         argv[i]);
            return 1;
        }
        fonts.push_back(std::move(f));
    }
    std::string out_path = argv[1], tmp_path = out_path + ".tmp";
    std::FILE* out = std::fopen(tmp_path.c_str(), "w");
    if (!out) return 1;
    std::fprintf(out, "// Generated by quorv-codepages; do not edit.  Glyphs not in code page 437 come from\n"
                      "// Debian's console-setup fonts (Linux console fonts, GPL-2+ / public domain, see\n"
                      "// /usr/share/doc/console-setup-linux/copyright).\n"
                      "#include \"tools/quorv_shot/code_pages.h\"\n\nnamespace shot {\nnamespace {\n");
    // The console glyphs of each page and height first, then the table that points at them.
    std::string table;
    int pages = 0;
    for (int page : kPages) {
        bool known = false;  // iconv knows the page (some leave 80h itself undefined)
        for (int b = 0x80; b < 0x100 && !known; ++b)
            known = unicode_of(page, static_cast<std::uint8_t>(b)) != 0;
        if (fonts.empty() || !known) continue;
        table += "    {" + std::to_string(page) + ", {\n";
        for (int height : kHeights) {
            Sized s = make_size(page, height, fonts);
            std::string name = "cp" + std::to_string(page) + "_" + std::to_string(height);
            std::fprintf(out, "\nconst std::uint8_t %s[256][%d] = {\n", name.c_str(), height);
            for (int b = 0; b < 256; ++b) {
                std::fprintf(out, "    {");
                for (int y = 0; y < height; ++y)
                    std::fprintf(out, "0x%02X%s", s.own[b].empty() ? 0 : s.own[b][y],
                                 y + 1 < height ? ", " : "");
                std::fprintf(out, "},\n");
            }
            std::fprintf(out, "};\n");
            table += "        {{";
            for (int b = 0; b < 256; ++b) table += std::to_string(s.code[b]) + (b < 255 ? ", " : "");
            table += "}, &" + name + "[0][0], " + std::to_string(s.borrowed) + ", " +
                     std::to_string(s.missing) + ", \"" + s.used + "\"},\n";
        }
        table += "    }},\n";
        ++pages;
    }
    if (pages == 0) table = "    {0, {}},\n";
    std::fprintf(out, "\n}  // namespace\n\nconst CodePage code_pages[] = {\n%s};\n", table.c_str());
    std::fprintf(out, "const int code_page_count = %d;\n\n}  // namespace shot\n", pages);
    bool ok = std::fclose(out) == 0;
    if (!ok || std::rename(tmp_path.c_str(), out_path.c_str()) != 0) {
        std::remove(tmp_path.c_str());
        return 1;
    }
    return 0;
}
