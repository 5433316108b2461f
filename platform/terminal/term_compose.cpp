// SPDX-License-Identifier: BSD-2-Clause
// Composition: a frame as the cells of the terminal's picture.  A glyph's colours are judged
// by how they look in the colour mode in use, so a fade step in 16 colours that changes
// nothing visible changes no cell.  Every glyph comes from the CP437 table or the notice's own
// text, so no byte of the screen ever reaches the terminal as a control.
#include "platform/terminal/term_compose.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/pc/code_pages.h"
#include "platform/pc/cp437.h"
#include "platform/pc/dac.h"
#include "platform/pc/vga_palette.h"

namespace platform {
namespace {

// Ink of glyph classes, in twelfths of the cell; later rows win.  Glyphs not listed are
// letters, digits and symbols of about a third; the blanks have none.
struct InkRange {
    std::uint8_t first;
    std::uint8_t last;
    std::uint8_t ink;
};
// clang-format off
static const InkRange kInkRanges[] = {
    // first  last   ink    glyphs
    {0x07,   0x07,   2},  // bullet
    {0x27,   0x27,   1},  // '
    {0x2C,   0x2E,   1},  // , - .
    {0x3A,   0x3B,   2},  // : ;
    {0x5F,   0x5F,   2},  // _
    {0x60,   0x60,   1},  // `
    {0x7E,   0x7E,   2},  // ~
    {0xB0,   0xB0,   3},  // light shade
    {0xB1,   0xB1,   6},  // medium shade
    {0xB2,   0xB2,   9},  // dark shade
    {0xB3,   0xDA,   2},  // box drawing
    {0xDB,   0xDB,  12},  // full block
    {0xDC,   0xDF,   6},  // half blocks
    {0xF8,   0xF8,   2},  // degree
    {0xF9,   0xFA,   1},  // small dots
    {0xFE,   0xFE,   5},  // small square
};
// clang-format on
constexpr int kDefaultInk = 4;
constexpr int kFullInk = 12;

constexpr char32_t kUnicodeUpperHalf = 0x2580;
constexpr char32_t kUnicodeLowerHalf = 0x2584;

// Basic terminals (the Linux console) may lack bright backgrounds.
bool bright_background_ok(ColourUse use, TermColour c)
{
    bool basic = use.mode == ColourMode::k16 || use.palette == PaletteControl::kLinuxConsole;
    if (!basic) return true;
    int index = is_palette_colour(c) ? static_cast<int>(c & 0x0F) : static_cast<int>(c);
    return index < 8;
}

TermCell* area_row(std::vector<TermCell>& cells, const ComposeArea& area, int y, int x)
{
    return &cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(area.cols) +
                  static_cast<std::size_t>(x)];
}

void compose_direct(const Frame& f, ColourUse use, const ComposeArea& area, const Layout& l,
                    std::vector<TermCell>& cells)
{
    TermColour colours[16];
    text_colours(f, use, colours);
    for (int y = 0; y < l.shown_rows; ++y)
        compose_text_row(f, y, colours, use, true, area_row(cells, area, l.top + y, l.left));
}

// The colour one emulated cell averages to when two screen rows share a terminal row:
// background and ink mixed by the glyph's ink.  With the palette in use a cell of one colour
// keeps its palette entry, so a fade recolours it; a mix is in the mode's own colours.  In 16
// colours the mode's own colours are the palette's entries, which hold the frame's colours,
// not the standard ones: a mix takes the entry whose colour is nearest now (its own
// background, then its ink, where several are as near), and so follows a fade in the palette
// as the plain cells do.
class CellMixer {
public:
    CellMixer(const Frame& f, ColourUse use) : f_(f), use_(use), black_(surround_colour(use))
    {
        for (int i = 0; i < 16; ++i)
            for (int k = 0; k < 3; ++k) rgb_[i][k] = dac_to_8bit(f.palette[i][k]);
        text_colours(f, use, text_);
    }

    TermColour colour(int y, int x) const
    {
        if (y >= f_.rows) return black_;
        std::uint8_t ch = f_.cells[cell_offset(y, x)], attr = f_.cells[cell_offset(y, x) + 1];
        int ink = cell_text_hidden(f_, attr, f_.blink_shown) ? 0 : glyph_ink(ch);
        int fg_vga = cell_foreground(f_, attr), bg_vga = cell_background(f_, attr);
        bool indexed = use_.palette != PaletteControl::kNone;
        if (indexed && ink == 0) return text_[bg_vga];
        if (indexed && ink == kFullInk) return text_[fg_vga];
        const int* fg = rgb_[fg_vga];
        const int* bg = rgb_[bg_vga];
        int c[3];
        for (int k = 0; k < 3; ++k) c[k] = (bg[k] * (kFullInk - ink) + fg[k] * ink + kFullInk / 2) / kFullInk;
        if (!indexed || use_.mode != ColourMode::k16) return term_colour(use_.mode, c[0], c[1], c[2]);
        return palette_colour(vga_to_sgr(nearest_entry(c, bg_vga, fg_vga)));
    }

private:
    int nearest_entry(const int c[3], int bg_vga, int fg_vga) const
    {
        int best = bg_vga;
        int best_d = distance2(c, bg_vga);
        auto consider = [&](int vga) {
            int d = distance2(c, vga);
            if (d < best_d) {
                best_d = d;
                best = vga;
            }
        };
        consider(fg_vga);
        for (int vga = 0; vga < 16; ++vga) consider(vga);
        return best;
    }

    int distance2(const int c[3], int vga) const
    {
        return colour_distance2(c[0], c[1], c[2], rgb_[vga][0], rgb_[vga][1], rgb_[vga][2]);
    }

    const Frame& f_;
    ColourUse use_;
    TermColour black_;
    int rgb_[16][3];
    TermColour text_[16];
};

void compose_scaled(const Frame& f, ColourUse use, const ComposeArea& area, const Layout& l,
                    std::vector<TermCell>& cells)
{
    CellMixer mixer(f, use);
    for (int r = 0; r < l.term_rows; ++r) {
        TermCell* row = area_row(cells, area, l.top + r, l.left);
        for (int x = 0; x < kTextColumns; ++x) {
            TermColour upper = mixer.colour(2 * r, x), lower = mixer.colour(2 * r + 1, x);
            if (upper == lower)
                row[x] = TermCell{U' ', kNoColour, upper};
            else if (!bright_background_ok(use, lower) && bright_background_ok(use, upper))
                // A bright half goes in the foreground where the background cannot be bright.
                row[x] = TermCell{kUnicodeLowerHalf, lower, upper};
            else
                row[x] = TermCell{kUnicodeUpperHalf, upper, lower};
        }
    }
}

void compose_notice(int frame_rows, ColourUse use, const ComposeArea& area, std::vector<TermCell>& cells)
{
    char lines[3][48];
    std::snprintf(lines[0], sizeof lines[0], "The screen needs 80x%d cells,", frame_rows);
    std::snprintf(lines[1], sizeof lines[1], "or 80x%d to be shown scaled;",
                  frame_rows == kMaxTextRows ? 24 : (frame_rows + 1) / 2);
    std::snprintf(lines[2], sizeof lines[2], "this terminal has %dx%d.", area.term_cols, area.term_rows);
    TermColour grey = term_colour6(use.mode, kVgaColours[7]);
    TermColour black = surround_colour(use);
    int top = std::max(0, (area.rows - 3) / 2);
    for (int i = 0; i < 3 && top + i < area.rows; ++i) {
        int len = static_cast<int>(std::string_view(lines[i]).size());
        int shown = std::min(len, area.cols);
        int left = (area.cols - shown) / 2;
        TermCell* row = area_row(cells, area, top + i, left);
        for (int k = 0; k < shown; ++k)
            row[k] = lines[i][k] == ' ' ? TermCell{U' ', kNoColour, black}
                                        : TermCell{static_cast<char32_t>(lines[i][k]), grey, black};
    }
}

}  // namespace

int glyph_ink(std::uint8_t ch)
{
    if (cp437_blank(ch)) return 0;
    int ink = kDefaultInk;
    for (const InkRange& r : kInkRanges)
        if (ch >= r.first && ch <= r.last) ink = r.ink;
    return ink;
}

Layout choose_layout(int frame_rows, int cols, int rows)
{
    if (cols >= kTextColumns) {
        int left = (cols - kTextColumns) / 2;
        if (rows >= frame_rows) return {View::kDirect, left, (rows - frame_rows) / 2, frame_rows, frame_rows};
        // The 25th row is the one a 24-row terminal lacks; the reader keeps it for status.
        if (frame_rows == kTextRows && rows == 24) return {View::kDirect, left, 0, 24, 24};
        int half = (frame_rows + 1) / 2;
        if (rows >= half) return {View::kScaled, left, (rows - half) / 2, frame_rows, half};
        // The tall screen scaled loses its last line in 24 rows, as a 25-row one its last row.
        if (frame_rows == kMaxTextRows && rows == 24) return {View::kScaled, left, 0, 48, 24};
    }
    return {View::kNotice, 0, 0, 0, 0};
}

TermColour surround_colour(ColourUse use)
{
    return use.palette != PaletteControl::kNone ? palette_colour(0) : term_colour(use.mode, 0, 0, 0);
}

void text_colours(const Frame& f, ColourUse use, TermColour out[16])
{
    for (int vga = 0; vga < 16; ++vga)
        out[vga] = use.palette != PaletteControl::kNone ? palette_colour(vga_to_sgr(vga))
                                                        : term_colour6(use.mode, f.palette[vga]);
}

void compose_frame(const Frame& f, ColourUse use, const ComposeArea& area, std::vector<TermCell>& cells)
{
    cells.assign(static_cast<std::size_t>(area.cols) * static_cast<std::size_t>(area.rows),
                 TermCell{U' ', kNoColour, surround_colour(use)});
    Layout l = choose_layout(f.rows, area.cols, area.rows);
    switch (l.view) {
    case View::kDirect: compose_direct(f, use, area, l, cells); break;
    case View::kScaled: compose_scaled(f, use, area, l, cells); break;
    case View::kNotice: compose_notice(f.rows, use, area, cells); break;
    }
}

void compose_text_row(const Frame& f, int y, const TermColour colours[16], ColourUse use,
                      bool alternate_screen, TermCell out[kTextColumns])
{
    const std::uint8_t* src = f.cells + y * kRowBytes;
    // A font for a code page shows that page's characters, and so does the ROM's when it is
    // read as one; the ROM's otherwise and one of the program's own, CP437's.
    const int code_page = f.font ? f.font->code_page : f.rom_code_page;
    for (int x = 0; x < kTextColumns; ++x) {
        std::uint8_t ch = src[x * 2], attr = src[x * 2 + 1];
        TermColour fg = colours[cell_foreground(f, attr)], bg = colours[cell_background(f, attr)];
        bool hidden = alternate_screen && cell_text_hidden(f, attr, f.blink_shown);
        if (cp437_blank(ch) || hidden || fg == bg)
            out[x] = TermCell{U' ', kNoColour, bg};
        else if (alternate_screen && ch == cp437::kFullBlock && bright_background_ok(use, fg))
            // A space in the ink's colour: fonts whose block is shorter than the cell leave a
            // seam between rows of blocks, a background never does.
            out[x] = TermCell{U' ', kNoColour, fg};
        else
            out[x] = TermCell{code_page_to_unicode(code_page, ch), fg, bg};
    }
}

std::string unshown_font(const Frame& f)
{
    if (!f.font || code_page_known(f.font->code_page)) return {};
    std::string what = f.font->code_page == 0
                           ? "font of its own (" + std::to_string(f.font->glyphs) + " glyphs)"
                           : "font for code page " + std::to_string(f.font->code_page);
    return "the screen's " + what + " was shown as CP437 characters: a terminal draws characters, not glyphs";
}

}  // namespace platform
