// SPDX-License-Identifier: BSD-2-Clause
// quorv-fontgen: makes the C++ table of the IBM VGA's text fonts that the rasteriser and
// quorv-shot compile in.  The 8x16 font is rendered from its outline copy (TrueType, drawn
// pixel for pixel from the ROM); the 8x8 font (and the 8x14 of EGA modes, which art files
// name) is taken as it is from a VGA BIOS ROM image whose 8x8 table is IBM's, dot for dot
// (Debian's vgabios), found there by its shape.  Given a third font, the Amiga's Topaz as an
// outline (Debian's fonts-amiga, Topaz of Kickstart 1.x drawn at twice its height), it is
// rendered at 8x16 too, for art files that name an Amiga font; its pixels are rounded dots,
// so it is checked by where the dots' centres fall instead (below).
//
//   quorv-fontgen OUT.cpp VGA_8x16.ttf VGABIOS.bin [AMIGA_8x16.ttf]
//
// Each CP437 code reaches its outline glyph through the Unicode code point the terminal shows
// it as (platform/pc/cp437.h), with one exception that belongs to these fonts, below.  The
// outlines are rendered by FreeType at exactly the cell's pixel size, unhinted and
// monochrome.  Every glyph is also rendered with anti-aliasing and must come out as the
// same dots at full coverage: an outline off the pixel grid (a wrong size, a different
// font) fails the build instead of giving a blurred or shifted table.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstdio>
#include <string>
#include <vector>

#include "platform/pc/cp437.h"
#include "tools/fontcmp/rom_fonts.h"

namespace {

struct FontSource {
    const char* name;  // the table's name in the generated file
    const char* path;
    int height;           // cell height in pixels; the cell is 8 wide
    bool latin1 = false;  // indexed by ISO 8859-1 (the Amiga's) rather than CP437
    bool dots = false;    // each pixel drawn as a rounded dot (the Amiga font), not a square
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

// The code point whose glyph in this face is the ROM's glyph of a code, or 0 for a code the
// font leaves empty: the Amiga's controls (00h-1Fh, 7Fh-9Fh) have no glyph.
char32_t glyph_code_point(FT_Face face, const FontSource& font, std::uint8_t code)
{
    if (font.latin1) return (code >= 0x20 && code < 0x7F) || code >= 0xA0 ? code : 0;
    for (const RomGlyphAt& r : kRomGlyphAt)
        if (r.code == code && FT_Get_Char_Index(face, r.lookalike) != 0) return r.lookalike;
    return platform::cp437_to_unicode(code);
}

bool fail(const std::string& what)
{
    g_error = what;
    return false;
}

// The glyph's monochrome dots in the cell (height bytes, bit 7 leftmost), its outline moved by
// (dx, dy) in 1/64 pixels first.  False with g_error set when FreeType fails or a dot falls
// outside the cell.
bool mono_rows(FT_Face face, FT_UInt gi, const FontSource& font, int dx, int dy, const std::string& where,
               std::vector<std::uint8_t>& rows)
{
    if (FT_Load_Glyph(face, gi, FT_LOAD_NO_HINTING | FT_LOAD_TARGET_MONO))
        return fail(where + ": FreeType cannot render it");
    FT_Outline_Translate(&face->glyph->outline, dx, dy);
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO)) return fail(where + ": FreeType cannot render it");
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    const FT_Bitmap& m = face->glyph->bitmap;
    const int left = face->glyph->bitmap_left, top = ascender - face->glyph->bitmap_top;
    rows.assign(static_cast<std::size_t>(font.height), 0);
    for (unsigned r = 0; r < m.rows; ++r)
        for (unsigned c = 0; c < m.width; ++c) {
            if (!((m.buffer[r * m.pitch + c / 8] >> (7 - c % 8)) & 1)) continue;
            int y = top + static_cast<int>(r), x = left + static_cast<int>(c);
            if (y < 0 || y >= font.height || x < 0 || x >= 8)
                return fail(where + " reaches outside its 8x" + std::to_string(font.height) + " cell");
            rows[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80 >> x);
        }
    return true;
}

// Renders one glyph into rows (height bytes, bit 7 leftmost).  Returns false with g_error
// set when the glyph is missing or does not fall on whole pixels inside the cell.
bool render_glyph(FT_Face face, const FontSource& font, int code, std::uint8_t* rows)
{
    char32_t cp = glyph_code_point(face, font, static_cast<std::uint8_t>(code));
    if (cp == 0) {
        for (int y = 0; y < font.height; ++y) rows[y] = 0;
        return true;
    }
    FT_UInt gi = FT_Get_Char_Index(face, cp);
    char at[96];
    std::snprintf(at, sizeof at, "%s: code %02Xh (U+%04X)", font.path, code, static_cast<unsigned>(cp));
    const std::string where = at;
    if (gi == 0) return fail(where + " has no glyph");
    int ascender = static_cast<int>(face->size->metrics.ascender >> 6);

    std::vector<std::uint8_t> mono;
    if (!mono_rows(face, gi, font, 0, 0, where, mono)) return false;

    if (font.dots) {
        // Each pixel a rounded dot of its own: coverage is never whole, but every pixel's
        // centre must lie clearly inside a dot or clearly outside all, so the outline moved
        // by 1/16 pixel either way still gives the same dots; and each of the Amiga's scan
        // lines is drawn twice.
        const int shifts[4][2] = {{4, 0}, {-4, 0}, {0, 4}, {0, -4}};
        for (const auto& d : shifts) {
            std::vector<std::uint8_t> moved;
            if (!mono_rows(face, gi, font, d[0], d[1], where, moved)) return false;
            if (moved != mono)
                return fail(where + ": a pixel's centre lies on the edge of a dot at " +
                            std::to_string(font.height) + " pixels: is this the right font?");
        }
        for (int y = 0; y < font.height; y += 2)
            if (mono[static_cast<std::size_t>(y)] != mono[static_cast<std::size_t>(y) + 1])
                return fail(where + ": its scan lines are not in pairs: is this the right font?");
        for (int y = 0; y < font.height; ++y) rows[y] = mono[static_cast<std::size_t>(y)];
        return true;
    }

    // The same outline with anti-aliasing: every pixel fully covered or not at all, and the
    // covered ones exactly the monochrome dots.
    if (FT_Load_Glyph(face, gi, FT_LOAD_NO_HINTING) || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL))
        return fail(where + ": FreeType cannot render it");
    const FT_Bitmap& g = face->glyph->bitmap;
    int left = face->glyph->bitmap_left;
    int top = ascender - face->glyph->bitmap_top;
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(font.height), 0);
    for (unsigned r = 0; r < g.rows; ++r)
        for (unsigned c = 0; c < g.width; ++c) {
            int v = g.buffer[r * g.pitch + c];
            if (v == 0) continue;
            int y = top + static_cast<int>(r), x = left + static_cast<int>(c);
            if (v != 255 || y < 0 || y >= font.height || x < 0 || x >= 8)
                return fail(where + " does not lie on whole pixels at " + std::to_string(font.height) +
                            " pixels: is this the right font?");
            grey[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80 >> x);
        }
    if (grey != mono) return fail(where + ": its monochrome and grey renderings differ");
    for (int y = 0; y < font.height; ++y) rows[y] = mono[static_cast<std::size_t>(y)];
    return true;
}

bool render_font(FT_Library lib, const FontSource& font, std::vector<std::uint8_t>& table)
{
    FT_Face face;
    if (FT_New_Face(lib, font.path, 0, &face)) return fail(std::string("cannot open ") + font.path);
    bool ok = true;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(font.height))) {
        ok = fail(std::string(font.path) + ": cannot be set to " + std::to_string(font.height) + " pixels");
    } else if ((face->size->metrics.height >> 6) != font.height ||
               (face->size->metrics.max_advance >> 6) != 8) {
        ok = fail(std::string(font.path) + " is not a font of 8x" + std::to_string(font.height) + " cells");
    } else {
        table.assign(256u * static_cast<unsigned>(font.height), 0);
        for (int code = 0; code < 256 && ok; ++code)
            ok = render_glyph(face, font, code, table.data() + code * font.height);
    }
    FT_Done_Face(face);
    return ok;
}

void write_table(std::FILE* out, const FontSource& font, const std::vector<std::uint8_t>& table)
{
    std::fprintf(out, "\nconst std::uint8_t %s[256][%d] = {\n", font.name, font.height);
    for (int code = 0; code < 256; ++code) {
        std::fprintf(out, "    {");
        for (int y = 0; y < font.height; ++y)
            std::fprintf(out, "0x%02X%s", table[static_cast<std::size_t>(code * font.height + y)],
                         y + 1 < font.height ? ", " : "");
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
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: quorv-fontgen OUT.cpp VGA_8x16.ttf VGABIOS.bin [AMIGA_8x16.ttf]\n");
        return 2;
    }
    const bool amiga = argc == 5;
    const FontSource fonts[4] = {{"vga_font_8x16", argv[2], 16},
                                 {"vga_font_8x8", argv[3], 8},
                                 {"vga_font_8x14", argv[3], 14},
                                 {"amiga_font_8x16", amiga ? argv[4] : "", 16, true, true}};
    std::vector<std::uint8_t> tables[4];
    FT_Library lib;
    if (FT_Init_FreeType(&lib)) {
        std::fprintf(stderr, "quorv-fontgen: FreeType does not start\n");
        return 1;
    }
    bool ok = render_font(lib, fonts[0], tables[0]) && (!amiga || render_font(lib, fonts[3], tables[3]));
    FT_Done_FreeType(lib);
    if (!ok || !rom_font(fonts[1].path, 8, tables[1]) || !rom_font(fonts[2].path, 14, tables[2])) {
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
        "// Generated by quorv-fontgen from %s%s%s and %s; do not edit.\n"
        "//\n"
        "// The IBM VGA 8x16 font, rendered from the outline font of \"The Ultimate Oldschool PC\n"
        "// Font Pack\" by VileR (https://int10h.org/oldschool-pc-fonts/), licensed under CC BY-SA\n"
        "// 4.0 (https://creativecommons.org/licenses/by-sa/4.0/); changed from the original:\n"
        "// outlines rendered to bitmaps, one byte a scan line, in CP437 order; this table is\n"
        "// shared under the same licence.\n"
        "//\n"
        "// The IBM VGA 8x8 and 8x14 fonts, as the ROM image of VGABios holds them, (C) 2001-2021 the LGPL\n"
        "// VGABios developers Team, licensed under the GNU LGPL 2.1\n"
        "// (/usr/share/common-licenses/LGPL-2.1 on Debian); taken unchanged.\n",
        base_name(argv[2]), amiga ? ", " : "", amiga ? base_name(argv[3]) : "",
        base_name(argv[amiga ? 4 : 3]));
    if (amiga)
        std::fprintf(
            out,
            "//\n"
            "// The Amiga Topaz 8x16 font, rendered from the \"Amiga\" outline font of the Homecomputer\n"
            "// Fonts (https://github.com/jenskutilek/homecomputer-fonts), (C) 2019 The Homecomputer\n"
            "// Fonts Project Authors and Jens Kutilek, licensed under the SIL Open Font License 1.1\n"
            "// (https://openfontlicense.org); changed from the original: outlines rendered to\n"
            "// bitmaps, one byte a scan line, in ISO 8859-1 order; this table is shared under the\n"
            "// same licence.\n");
    std::fprintf(out, "#include \"platform/picture/vga_font.h\"\n\nnamespace platform {\n");
    for (int i = 0; i < (amiga ? 4 : 3); ++i) write_table(out, fonts[i], tables[i]);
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
