// SPDX-License-Identifier: BSD-2-Clause
// Drawing a canvas cell by cell with the IBM fonts or the piece's own.
#include "tools/quorv_shot/art_picture.h"

#include <algorithm>
#include <cstring>

#include <map>

#include "platform/pc/text_mode.h"
#include "platform/picture/vga_font.h"
#include "tools/quorv_shot/code_pages.h"

namespace shot {
namespace {

// The glyphs to draw with: `glyphs` of `height` bytes each.
struct Glyphs {
    const std::uint8_t* bits;
    int height;
    int glyphs;
};

// The glyphs of a code page other than 437 at one of the IBM fonts' heights, when the build
// has them (code_pages.h): IBM's where CP437 has the character, a console font's of the same
// height otherwise.  Made once a page and height.
const std::uint8_t* code_page_font(formats::FontChoice& choice, const Glyphs& ibm)
{
    static std::map<std::pair<int, int>, std::vector<std::uint8_t>> made;
    const int h = ibm.height, size = h == 16 ? 0 : h == 14 ? 1 : 2;
    for (int i = 0; i < code_page_count; ++i) {
        const CodePage& p = code_pages[i];
        if (p.number != choice.code_page) continue;
        const CodePageFont& s = p.sizes[size];
        std::vector<std::uint8_t>& font = made[{p.number, h}];
        if (font.empty()) {
            font.resize(256 * static_cast<std::size_t>(h));
            for (int b = 0; b < 256; ++b)
                std::memcpy(&font[static_cast<std::size_t>(b) * h],
                            s.cp437[b] >= 0 ? ibm.bits + static_cast<std::size_t>(s.cp437[b]) * h
                                            : s.glyphs + static_cast<std::size_t>(b) * h,
                            static_cast<std::size_t>(h));
        }
        choice.substituted = "code page " + std::to_string(p.number) + ": IBM's glyphs where CP437 has them";
        if (s.borrowed > 0)
            choice.substituted += ", " + std::to_string(s.borrowed) + " from the console font " + s.fonts;
        if (s.missing > 0)
            choice.substituted +=
                ", " + std::to_string(s.missing) + " not in any font of this height, drawn as '?'";
        return font.data();
    }
    return nullptr;
}

Glyphs glyphs_for(const formats::Canvas& c, formats::FontChoice& choice)
{
    Glyphs g{&platform::vga_font_8x16[0][0], 16, 256};
    switch (choice.id) {
    case formats::FontId::own: return {c.font->bits.data(), c.font->height, c.font->glyphs};
    case formats::FontId::amiga_topaz:
#ifdef QUORV_AMIGA_FONT
        return {&platform::amiga_font_8x16[0][0], 16, 256};
#else
        return g;  // never chosen in a build without the font (formats/fonts.cpp)
#endif
    case formats::FontId::vga_8x8: g = {&platform::vga_font_8x8[0][0], 8, 256}; break;
    case formats::FontId::ega_8x14: g = {&platform::vga_font_8x14[0][0], 14, 256}; break;
    case formats::FontId::vga_8x16: break;
    }
    if (choice.code_page != 437)
        if (const std::uint8_t* font = code_page_font(choice, g)) return {font, g.height, 256};
    return g;
}

// The lines a monitor showed the font's mode in, for the 4:3 stretch: 350 for EGA's 8x14,
// else 400.
int mode_lines(const Glyphs& g) { return g.height == 14 ? 350 : 400; }

// Draws one cell at (x, y) of the picture.  `line_graphics`: the VGA's rule that a ninth
// column repeats the eighth for C0h-DFh, CP437's line drawing; not for the Amiga's letters there.
void draw_cell(const std::uint8_t* cell, const Glyphs& g, bool ice, int cell_w, bool line_graphics,
               std::uint8_t* at, int stride)
{
    std::uint8_t ch = cell[0], attr = cell[1];
    int fg = attr_foreground(attr), bg = ice ? attr_ice_background(attr) : attr_background(attr);
    int glyph = ch;
    if (g.glyphs == 512) {
        // The foreground's bright bit picks the second 256 glyphs: 8 foreground colours.
        glyph |= (attr & 8) << 5;
        fg &= 7;
    }
    const std::uint8_t* bits = g.bits + static_cast<std::size_t>(glyph) * g.height;
    bool line_drawing = line_graphics && ch >= 0xC0 && ch <= 0xDF;
    for (int y = 0; y < g.height; ++y) {
        std::uint8_t row = bits[y];
        std::uint8_t* px = at + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < 8; ++x) px[x] = static_cast<std::uint8_t>(row & (0x80 >> x) ? fg : bg);
        if (cell_w == 9) px[8] = static_cast<std::uint8_t>(line_drawing && (row & 1) ? fg : bg);
    }
}

}  // namespace

bool draw_art(const formats::Canvas& c, const ArtLook& look, ArtPicture& out, std::string& why)
{
    out.font = formats::choose_font(c, look.font);
    Glyphs g = glyphs_for(c, out.font);
    out.letter_spacing = look.letter_spacing ? look.letter_spacing : formats::letter_spacing(c, out.font);
    const bool line_graphics = out.font.id != formats::FontId::amiga_topaz;
    out.ice = look.ice ? *look.ice : c.ice;
    const int cell_w = out.letter_spacing;
    const long long w = static_cast<long long>(c.width) * cell_w;
    const long long h = static_cast<long long>(std::max(c.height, 1)) * g.height;
    // 4:3 stretches rows as a monitor of the mode's lines did: 80 columns filled its width.
    const long long stretched = look.aspect == Aspect::four_three
                                    ? (h * 80 * cell_w * 3 + 2 * mode_lines(g)) / (4 * mode_lines(g))
                                    : h;
    const long long pixels = w * look.scale * stretched * look.scale;
    if (pixels > kMaxArtPixels) {
        why = "the picture would be " + std::to_string(w * look.scale) + "x" +
              std::to_string(stretched * look.scale) + " pixels, past the cap of " +
              std::to_string(kMaxArtPixels);
        return false;
    }
    std::vector<std::uint8_t> base(static_cast<std::size_t>(w * h));
    for (int r = 0; r < c.height; ++r)
        for (int col = 0; col < c.width; ++col)
            draw_cell(
                c.cell(r, col), g, out.ice, cell_w, line_graphics,
                &base[static_cast<std::size_t>(r) * g.height * w + static_cast<std::size_t>(col) * cell_w],
                static_cast<int>(w));
    if (c.height == 0) std::fill(base.begin(), base.end(), 0);

    out.width = static_cast<int>(w * look.scale);
    out.height = static_cast<int>(stretched * look.scale);
    if (out.width == w && out.height == h) {
        out.indices = std::move(base);
    } else {
        out.indices.resize(static_cast<std::size_t>(out.width) * out.height);
        for (int y = 0; y < out.height; ++y) {
            const std::uint8_t* src = &base[static_cast<std::size_t>(y * h / out.height) * w];
            std::uint8_t* dst = &out.indices[static_cast<std::size_t>(y) * out.width];
            for (int x = 0; x < out.width; ++x) dst[x] = src[x / look.scale];
        }
    }
    const formats::Palette& p = c.palette ? *c.palette : formats::vga_palette();
    for (int i = 0; i < 16; ++i) {
        out.palette[i][0] = p[i].r;
        out.palette[i][1] = p[i].g;
        out.palette[i][2] = p[i].b;
        out.palette[i][3] = 255;
    }
    return true;
}

std::vector<std::uint32_t> thumbnail(const ArtPicture& p, int width, int& height)
{
    width = std::max(1, std::min(width, p.width));
    height = std::max(1, static_cast<int>(static_cast<long long>(p.height) * width / p.width));
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * height);
    for (int ty = 0; ty < height; ++ty) {
        int y0 = static_cast<int>(static_cast<long long>(ty) * p.height / height);
        int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long long>(ty + 1) * p.height / height));
        for (int tx = 0; tx < width; ++tx) {
            int x0 = static_cast<int>(static_cast<long long>(tx) * p.width / width);
            int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long long>(tx + 1) * p.width / width));
            long sum[3] = {0, 0, 0};
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const std::uint8_t* c = p.palette[p.indices[static_cast<std::size_t>(y) * p.width + x]];
                    for (int k = 0; k < 3; ++k) sum[k] += c[k];
                }
            long n = static_cast<long>(y1 - y0) * (x1 - x0);
            std::uint8_t px[4] = {static_cast<std::uint8_t>(sum[0] / n),
                                  static_cast<std::uint8_t>(sum[1] / n),
                                  static_cast<std::uint8_t>(sum[2] / n), 255};
            std::memcpy(&out[static_cast<std::size_t>(ty) * width + tx], px, 4);
        }
    }
    return out;
}

}  // namespace shot
