// SPDX-License-Identifier: BSD-2-Clause
// quorv-fontgen: makes the C++ table of the IBM VGA's text fonts that the rasteriser and
// quorv-shot compile in.  The 8x16 font is rendered from its outline copy (TrueType, drawn
// pixel for pixel from the ROM); the 8x8 font (and the 8x14 of EGA modes, which art files
// name) is taken as it is from a VGA BIOS ROM image whose 8x8 table is IBM's, dot for dot
// (Debian's vgabios), found there by its shape.
//
//   quorv-fontgen OUT.cpp VGA_8x16.ttf VGABIOS.bin
//
// Each CP437 code reaches its outline glyph through the Unicode code point the terminal shows
// it as (platform/pc/cp437.h), with one exception that belongs to these fonts, below.  The
// outlines are rendered by FreeType at exactly the cell's pixel size, unhinted and
// monochrome.  Every glyph is also rendered with anti-aliasing and must come out as the
// same dots at full coverage: an outline off the pixel grid (a wrong size, a different
// font) fails the build instead of giving a blurred or shifted table.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <string>
#include <vector>

#include "platform/pc/cp437.h"
#include "tools/fontcmp/rom_fonts.h"

namespace {

struct FontSpec {
    const char* name;  // the table's name in the generated file
    const char* path;
    int height;  // cell height in pixels; the cell is 8 wide
};

// The extended ("PxPlus") outline fonts draw true Greek letters at the Greek code points and
// keep the ROM's own glyph of each of CP437's E0h-EEh at the Unicode character that it
// really looks like: the ROM's alpha is a Latin alpha, its beta a curled beta, its "epsilon"
// the element-of sign, and so on.  Where a font has that character, its glyph is the ROM's;
// a font without it (the plain CP437 editions) keeps the ROM glyph at the usual code point.
// The VGA BIOS ROM image (docs/fonts.md) has exactly these glyphs at E0h-EEh.
struct RomGlyphAt {
    std::uint8_t code;
    char32_t lookalike;
};
const RomGlyphAt kRomGlyphAt[] = {
    {0xE0, 0x0251},  // Latin alpha
    {0xE1, 0x03D0},  // curled beta
    {0xE2, 0x1D26},  // small capital gamma
    {0xE3, 0x1D28},  // small capital pi
    {0xE4, 0x2211},  // n-ary summation
    {0xE5, 0x01A1},  // o with horn
    {0xE7, 0x1D1B},  // small capital t
    {0xE8, 0x0278},  // Latin phi
    {0xE9, 0x03F4},  // capital theta symbol
    {0xEA, 0x2126},  // ohm sign
    {0xEB, 0x1E9F},  // Latin delta
    {0xED, 0x2205},  // empty set
    {0xEE, 0x2208},  // element of
};

std::string g_error;

// The code point whose glyph in this face is the ROM's glyph of a CP437 code.
char32_t glyph_code_point(FT_Face face, std::uint8_t code)
{
    for (const RomGlyphAt& r : kRomGlyphAt)
        if (r.code == code && FT_Get_Char_Index(face, r.lookalike) != 0) return r.lookalike;
    return platform::cp437_to_unicode(code);
}

bool fail(const std::string& what)
{
    g_error = what;
    return false;
}

// Renders one glyph into rows (height bytes, bit 7 leftmost).  Returns false with g_error
// set when the glyph is missing or does not fall on whole pixels inside the cell.
bool render_glyph(FT_Face face, const FontSpec& spec, int code, std::uint8_t* rows)
{
    char32_t cp = glyph_code_point(face, static_cast<std::uint8_t>(code));
    FT_UInt gi = FT_Get_Char_Index(face, cp);
    char where[96];
    std::snprintf(where, sizeof where, "%s: code %02Xh (U+%04X)", spec.path, code, static_cast<unsigned>(cp));
    if (gi == 0) return fail(std::string(where) + " has no glyph");
    int ascender = static_cast<int>(face->size->metrics.ascender >> 6);

    std::vector<std::uint8_t> mono(static_cast<std::size_t>(spec.height), 0);
    if (FT_Load_Glyph(face, gi, FT_LOAD_NO_HINTING | FT_LOAD_TARGET_MONO) ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO))
        return fail(std::string(where) + ": FreeType cannot render it");
    const FT_Bitmap& m = face->glyph->bitmap;
    int left = face->glyph->bitmap_left, top = ascender - face->glyph->bitmap_top;
    for (unsigned r = 0; r < m.rows; ++r)
        for (unsigned c = 0; c < m.width; ++c) {
            if (!((m.buffer[r * m.pitch + c / 8] >> (7 - c % 8)) & 1)) continue;
            int y = top + static_cast<int>(r), x = left + static_cast<int>(c);
            if (y < 0 || y >= spec.height || x < 0 || x >= 8)
                return fail(std::string(where) + " reaches outside its 8x" + std::to_string(spec.height) +
                            " cell");
            mono[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80 >> x);
        }

    // The same outline with anti-aliasing: every pixel fully covered or not at all, and the
    // covered ones exactly the monochrome dots.
    if (FT_Load_Glyph(face, gi, FT_LOAD_NO_HINTING) || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL))
        return fail(std::string(where) + ": FreeType cannot render it");
    const FT_Bitmap& g = face->glyph->bitmap;
    left = face->glyph->bitmap_left;
    top = ascender - face->glyph->bitmap_top;
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(spec.height), 0);
    for (unsigned r = 0; r < g.rows; ++r)
        for (unsigned c = 0; c < g.width; ++c) {
            int v = g.buffer[r * g.pitch + c];
            if (v == 0) continue;
            int y = top + static_cast<int>(r), x = left + static_cast<int>(c);
            if (v != 255 || y < 0 || y >= spec.height || x < 0 || x >= 8)
                return fail(std::string(where) + " does not lie on whole pixels at " +
                            std::to_string(spec.height) + " pixels: is this the right font?");
            grey[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80 >> x);
        }
    if (grey != mono) return fail(std::string(where) + ": its monochrome and grey renderings differ");
    for (int y = 0; y < spec.height; ++y) rows[y] = mono[static_cast<std::size_t>(y)];
    return true;
}

bool render_font(FT_Library lib, const FontSpec& spec, std::vector<std::uint8_t>& table)
{
    FT_Face face;
    if (FT_New_Face(lib, spec.path, 0, &face)) return fail(std::string("cannot open ") + spec.path);
    bool ok = true;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(spec.height))) {
        ok = fail(std::string(spec.path) + ": cannot be set to " + std::to_string(spec.height) + " pixels");
    } else if ((face->size->metrics.height >> 6) != spec.height ||
               (face->size->metrics.max_advance >> 6) != 8) {
        ok = fail(std::string(spec.path) + " is not a font of 8x" + std::to_string(spec.height) + " cells");
    } else {
        table.assign(256u * static_cast<unsigned>(spec.height), 0);
        for (int code = 0; code < 256 && ok; ++code)
            ok = render_glyph(face, spec, code, table.data() + code * spec.height);
    }
    FT_Done_Face(face);
    return ok;
}

void write_table(std::FILE* out, const FontSpec& spec, const std::vector<std::uint8_t>& table)
{
    std::fprintf(out, "\nconst std::uint8_t %s[256][%d] = {\n", spec.name, spec.height);
    for (int code = 0; code < 256; ++code) {
        std::fprintf(out, "    {");
        for (int y = 0; y < spec.height; ++y)
            std::fprintf(out, "0x%02X%s", table[static_cast<std::size_t>(code * spec.height + y)],
                         y + 1 < spec.height ? ", " : "");
        std::fprintf(out, "},  // %02X\n", code);
    }
    std::fprintf(out, "};\n");
}

const char* base_name(const char* path)
{
    std::string p = path;
    std::size_t slash = p.rfind('/');
    return slash == std::string::npos ? path : path + slash + 1;
}

// A table of a VGA BIOS ROM image: the one table of glyphs of that height in it.
bool rom_font(const char* path, int height, std::vector<std::uint8_t>& table)
{
    std::vector<std::uint8_t> rom;
    if (!fontcmp::read_whole_file(path, rom)) return fail(std::string("cannot read ") + path);
    long at = fontcmp::find_font_table(rom, height);
    if (at < 0)
        return fail(std::string(path) + " holds no single 8x" + std::to_string(height) +
                    " font table: is this a VGA BIOS ROM image?");
    table.assign(rom.begin() + at, rom.begin() + at + 256 * height);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: quorv-fontgen OUT.cpp VGA_8x16.ttf VGABIOS.bin\n");
        return 2;
    }
    const FontSpec specs[3] = {
        {"vga_font_8x16", argv[2], 16}, {"vga_font_8x8", argv[3], 8}, {"vga_font_8x14", argv[3], 14}};
    std::vector<std::uint8_t> tables[3];
    FT_Library lib;
    if (FT_Init_FreeType(&lib)) {
        std::fprintf(stderr, "quorv-fontgen: FreeType does not start\n");
        return 1;
    }
    bool ok = render_font(lib, specs[0], tables[0]);
    FT_Done_FreeType(lib);
    if (!ok || !rom_font(specs[1].path, 8, tables[1]) || !rom_font(specs[2].path, 14, tables[2])) {
        std::fprintf(stderr, "quorv-fontgen: %s\n", g_error.c_str());
        return 1;
    }

    // Written beside the target and renamed over it, so a failed run leaves no half table.
    std::string out_path = argv[1], tmp_path = out_path + ".tmp";
    std::FILE* out = std::fopen(tmp_path.c_str(), "w");
    if (!out) {
        std::fprintf(stderr, "quorv-fontgen: cannot write %s\n", tmp_path.c_str());
        return 1;
    }
    std::fprintf(
        out,
        "// Generated by quorv-fontgen from %s and %s; do not edit.\n"
        "//\n"
        "// The IBM VGA 8x16 font, rendered from the outline font of \"The Ultimate Oldschool PC\n"
        "// Font Pack\" by VileR (https://int10h.org/oldschool-pc-fonts/), licensed under CC BY-SA\n"
        "// 4.0 (https://creativecommons.org/licenses/by-sa/4.0/); changed from the original:\n"
        "// outlines rendered to bitmaps, one byte a scan line, in CP437 order; this table is\n"
        "// shared under the same licence.\n"
        "//\n"
        "// The IBM VGA 8x8 and 8x14 fonts, as the ROM image of VGABios holds them, (C) 2001-2021 the LGPL\n"
        "// VGABios developers Team, licensed under the GNU LGPL 2.1\n"
        "// (/usr/share/common-licenses/LGPL-2.1 on Debian); taken unchanged.\n"
        "#include \"platform/picture/vga_font.h\"\n\nnamespace platform {\n",
        base_name(argv[2]), base_name(argv[3]));
    for (int i = 0; i < 3; ++i) write_table(out, specs[i], tables[i]);
    std::fprintf(out, "\n}  // namespace platform\n");
    ok = std::fflush(out) == 0 && !std::ferror(out);
    ok = std::fclose(out) == 0 && ok;
    if (!ok || std::rename(tmp_path.c_str(), out_path.c_str()) != 0) {
        std::remove(tmp_path.c_str());
        std::fprintf(stderr, "quorv-fontgen: cannot write %s\n", out_path.c_str());
        return 1;
    }
    return 0;
}
