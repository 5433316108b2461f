// SPDX-License-Identifier: BSD-2-Clause
// Screen comparison for the renderer and end-to-end tests.
#include "screen_check.h"

#include <cstdio>

#include "platform/pc/cp437.h"
#include "platform/pc/vga_palette.h"

namespace quorv_test {
namespace {

using platform::ColourMode;

// Formats a colour for failure messages. The terminal's default is shown as "default", an RGB
// colour as six hex digits after '#' (value 0x0000AA gives "#0000AA"), and any other colour as its
// palette index.
std::string describe(const VtColour& c)
{
    char buf[32];
    if (c.kind == VtColour::kDefault) return "default";
    std::snprintf(buf, sizeof buf, c.kind == VtColour::kRgb ? "#%06X" : "index %u", c.value);
    return buf;
}

// Builds a message such as "terminal cell 3,10: glyph want A, got B". Only the fixed prefix goes
// through the 64-byte buffer; the two values are appended as std::string, so long values are not
// cut.
std::string mismatch(int row, int col, const char* what, const std::string& want, const std::string& got)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "terminal cell %d,%d: %s ", row, col, what);
    return buf + std::string("want ") + want + ", got " + got;
}

// Checks one cell in a fixed order: glyph, background, foreground, then attributes. It returns
// only the first difference, or an empty string when the cell matches.
std::string check_cell(const CellGrid& vt, int row, int col, char32_t ch, const VtColour& fg,
                       const VtColour& bg)
{
    VtCell c = vt.cell(row, col);
    if (c.ch != ch) return mismatch(row, col, "glyph", utf8(ch), utf8(c.ch));
    if (c.bg != bg) return mismatch(row, col, "background", describe(bg), describe(c.bg));
    // A space draws nothing in its foreground, so a space's foreground is not compared; callers
    // pass {} as fg for spaces.
    if (ch != U' ' && c.fg != fg) return mismatch(row, col, "foreground", describe(fg), describe(c.fg));
    // Any attribute at all fails the check; the expected cells never carry bold, underline or the
    // like.
    if (c.attributes) return mismatch(row, col, "attributes", "none", "some");
    return {};
}

// The black around the screen. With a palette in control it is entry 0 of the terminal's palette;
// otherwise it is whatever the mode maps RGB 0,0,0 to.
VtColour surround_colour(ColourMode mode, PaletteControl palette)
{
    if (palette != PaletteControl::kNone) return {VtColour::kIndexed, 0};
    return expected_colour8(mode, 0, 0, 0);
}

// The colour a text colour (attribute nibble) of f is shown in.
VtColour text_colour(const platform::Frame& f, int vga, ColourMode mode, PaletteControl palette)
{
    // Under palette control, the VGA colour number maps through vga_to_sgr to a terminal palette
    // index, whatever the frame's RGB says. Otherwise the frame's own 6-bit entry is converted for
    // the mode.
    if (palette != PaletteControl::kNone)
        return {VtColour::kIndexed, static_cast<std::uint32_t>(platform::vga_to_sgr(vga))};
    return expected_colour(mode, f.palette[vga]);
}

// Whether a background may be this colour: basic terminals have no bright backgrounds.
bool background_ok(const VtColour& c, ColourMode mode, PaletteControl palette)
{
    // "Basic" means 16-colour mode or the Linux console. There only indexes 0-7 pass as a
    // background; RGB and default colours always pass.
    bool basic = mode == ColourMode::k16 || palette == PaletteControl::kLinuxConsole;
    return !basic || c.kind != VtColour::kIndexed || c.value < 8;
}

// Every cell outside the rectangle starting at left,top with the given width and height must be a
// plain space on the surround colour. The first failure is prefixed with "surround: ".
std::string check_surround(const CellGrid& vt, ColourMode mode, PaletteControl palette, int left, int top,
                           int width, int height)
{
    VtColour black = surround_colour(mode, palette);
    for (int r = 0; r < vt.rows; ++r)
        for (int c = 0; c < vt.cols; ++c) {
            if (r >= top && r < top + height && c >= left && c < left + width) continue;
            std::string e = check_cell(vt, r, c, U' ', {}, black);
            if (!e.empty()) return "surround: " + e;
        }
    return {};
}

// Returns the glyph's ink on the 0-12 scale used by the mix, where 12 is a full block. A cell with
// bit 7 set, in the phase where blinking text is hidden, counts as no ink, so the cell is all
// background.
int ink(std::uint8_t ch, std::uint8_t attr, bool blink_shown)
{
    if ((attr & 0x80) && !blink_shown) return 0;
    return platform::glyph_ink(ch);
}

}  // namespace

// cells holds two bytes per cell, character then attribute, with kRowBytes per row. Nothing is
// bounds-checked, so row and col must lie inside the frame.
void FrameData::set(int row, int col, std::uint8_t ch, std::uint8_t attr)
{
    cells[row * kRowBytes + col * 2] = ch;
    cells[row * kRowBytes + col * 2 + 1] = attr;
}

// Writes each byte of s into successive cells from col, all with the same attribute. The text does
// not wrap to the next row.
void FrameData::text(int row, int col, const std::string& s, std::uint8_t attr)
{
    for (std::size_t i = 0; i < s.size(); ++i)
        set(row, col + static_cast<int>(i), static_cast<std::uint8_t>(s[i]), attr);
}

void set_default_palette(std::uint8_t palette[16][3])
{
    for (int i = 0; i < 16; ++i)
        for (int k = 0; k < 3; ++k) palette[i][k] = platform::kVgaColours[i][k];
}

// term_colour picks the mode's nearest colour. In true colour the result is an RGB value; in the
// other modes it is a palette index.
VtColour expected_colour8(ColourMode mode, int r, int g, int b)
{
    platform::TermColour c = platform::term_colour(mode, r, g, b);
    if (mode == ColourMode::kTrueColour) return {VtColour::kRgb, c};
    return {VtColour::kIndexed, c};
}

// Each 6-bit DAC channel is widened by dac_to_8bit before the lookup, so 42 becomes 170 and 63
// becomes 255.
VtColour expected_colour(ColourMode mode, const std::uint8_t rgb6[3])
{
    return expected_colour8(mode, platform::dac_to_8bit(rgb6[0]), platform::dac_to_8bit(rgb6[1]),
                            platform::dac_to_8bit(rgb6[2]));
}

std::string check_direct(const CellGrid& vt, const platform::Frame& f, ColourMode mode,
                         PaletteControl palette)
{
    // shown is the number of frame rows the terminal can hold.
    int shown = vt.rows >= f.rows ? f.rows : vt.rows;
    // Two cases can be checked: the whole frame fits, or a 25-row frame is cut to 24 rows and
    // loses its last row. Anything else, or fewer than 80 columns, is reported rather than
    // checked.
    if (vt.cols < 80 || !(shown == f.rows || (f.rows == 25 && shown == 24)))
        return "terminal too small to check";
    // The screen is centred. A 25-row frame in a 100x30 terminal gives left 10 and top 2; a 25-row
    // frame in 80x24 gives 0,0.
    int left = (vt.cols - 80) / 2, top = (vt.rows - shown) / 2;
    for (int y = 0; y < shown; ++y)
        for (int x = 0; x < 80; ++x) {
            std::uint8_t ch = f.cells[y * kRowBytes + x * 2];
            std::uint8_t attr = f.cells[y * kRowBytes + x * 2 + 1];
            VtColour fg = text_colour(f, attr & 15, mode, palette);
            // The background uses only attribute bits 4-6. Bit 7 is treated as blink, hiding the
            // glyph while blink_shown is false.
            VtColour bg = text_colour(f, (attr >> 4) & 7, mode, palette);
            bool hidden = (attr & 0x80) && !f.blink_shown;
            // A blank CP437 glyph, a hidden blinking cell, or a foreground equal to the background
            // is expected to show as a plain space.
            char32_t glyph =
                (platform::cp437_blank(ch) || hidden || fg == bg) ? U' ' : platform::cp437_to_unicode(ch);
            // A full block U+2588 is expected as a space with the ink as its background. The
            // exception is a bright index that a basic terminal cannot use as a background; then
            // the block glyph stays.
            if (glyph == U'\u2588' && background_ok(fg, mode, palette)) {
                glyph = U' ';
                bg = fg;
            }
            std::string e = check_cell(vt, top + y, left + x, glyph, fg, bg);
            if (!e.empty()) return "screen row " + std::to_string(y) + ": " + e;
        }
    return check_surround(vt, mode, palette, left, top, 80, shown);
}

std::string check_scaled(const CellGrid& vt, const platform::Frame& f, ColourMode mode,
                         PaletteControl palette)
{
    // Two frame rows go into each terminal row, rounded up: 25 rows give 13 terminal rows, and 50
    // rows give 25.
    int height = (f.rows + 1) / 2;
    // A 50-row frame in a 24-row terminal shows only frame rows 0-47.
    if (f.rows == 50 && vt.rows == 24) height = 24;  // the last line cut
    if (vt.cols < 80 || vt.rows < height) return "terminal too small to check";
    int left = (vt.cols - 80) / 2, top = (vt.rows - height) / 2;
    // Gives the colour one half block shows for frame cell y,x. Row y past the frame's end, such
    // as row 25 of a 25-row frame, is surround black.
    auto mixed = [&](int y, int x) {
        if (y >= f.rows) return surround_colour(mode, palette);
        std::uint8_t ch = f.cells[y * kRowBytes + x * 2];
        std::uint8_t attr = f.cells[y * kRowBytes + x * 2 + 1];
        int n = ink(ch, attr, f.blink_shown);
        // Under palette control, no ink gives exactly the background entry and full ink (12) gives
        // exactly the foreground entry, with no mixing.
        if (palette != PaletteControl::kNone && n == 0) return text_colour(f, (attr >> 4) & 7, mode, palette);
        if (palette != PaletteControl::kNone && n == 12) return text_colour(f, attr & 15, mode, palette);
        int c[3];
        for (int k = 0; k < 3; ++k) {
            int fg = platform::dac_to_8bit(f.palette[attr & 15][k]);
            int bg = platform::dac_to_8bit(f.palette[(attr >> 4) & 7][k]);
            // Each channel is weighted by ink out of 12 and rounded. For example, bg 0, fg 170 and
            // n 6 give (0*6 + 170*6 + 6) / 12 = 85.
            c[k] = (bg * (12 - n) + fg * n + 6) / 12;
        }
        // Without palette control, or in 256 or true colour, the mixed RGB goes straight to the
        // mode's nearest colour.
        if (palette == PaletteControl::kNone || mode != ColourMode::k16)
            return expected_colour8(mode, c[0], c[1], c[2]);
        // In 16 colours every colour is a palette entry: the one nearest the mix now, the
        // cell's background first, then its ink, where several are as near.
        auto distance = [&](int vga) {
            int d = 0;
            for (int k = 0; k < 3; ++k) {
                int e = platform::dac_to_8bit(f.palette[vga][k]) - c[k];
                d += e * e;
            }
            return d;
        };
        // Candidates are the cell's background, then its ink, then all 16 entries. The strict <
        // below keeps the earliest candidate on a tie, so the background wins ties, then the ink.
        int order[18] = {(attr >> 4) & 7, attr & 15};
        for (int i = 0; i < 16; ++i) order[2 + i] = i;
        int best = order[0];
        for (int vga : order)
            if (distance(vga) < distance(best)) best = vga;
        return text_colour(f, best, mode, palette);
    };
    for (int r = 0; r < height; ++r)
        for (int x = 0; x < 80; ++x) {
            // The upper half comes from the even frame row and the lower half from the odd one.
            VtColour upper = mixed(2 * r, x), lower = mixed(2 * r + 1, x);
            std::string e;
            // Equal halves are expected as a space in that colour. Otherwise the cell may be an
            // upper half block U+2580 (fg upper, bg lower) or a lower half block U+2584 with the
            // colours swapped; whichever the terminal holds is accepted.
            if (upper == lower)
                e = check_cell(vt, top + r, left + x, U' ', {}, upper);
            else if (vt.cell(top + r, left + x).ch == U'\u2584')  // the halves the other way up
                e = check_cell(vt, top + r, left + x, U'\u2584', lower, upper);
            else
                e = check_cell(vt, top + r, left + x, U'\u2580', upper, lower);
            if (!e.empty()) return "scaled row " + std::to_string(r) + ": " + e;
        }
    return check_surround(vt, mode, palette, left, top, 80, height);
}

// Uses the same size test that check_direct accepts: the frame fits, or 25 rows are shown in 24.
// Every other size goes to the half-block check.
std::string check_view(const CellGrid& vt, const platform::Frame& f, ColourMode mode, PaletteControl palette)
{
    if (vt.rows >= f.rows || (f.rows == 25 && vt.rows == 24)) return check_direct(vt, f, mode, palette);
    return check_scaled(vt, f, mode, palette);
}

}  // namespace quorv_test
