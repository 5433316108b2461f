// SPDX-License-Identifier: BSD-2-Clause
// SAUCE's font names to the fonts there are.
#include "formats/fonts.h"

namespace formats {
namespace {

struct Named {
    const char* name;
    FontId id;
};
// clang-format off
static const Named kFonts[] = {
    // SAUCE name     font
    { "IBM VGA",      FontId::vga_8x16 },
    { "IBM VGA50",    FontId::vga_8x8  },
    { "IBM VGA25G",   FontId::vga_8x16 },  // 8x19 in its own mode; the 8x16 is the nearest
    { "IBM EGA",      FontId::ega_8x14 },
    { "IBM EGA43",    FontId::vga_8x8  },
};
// clang-format on

// SAUCE's Amiga fonts.  The only one there is here is Topaz of Kickstart 1.x (Debian's
// fonts-amiga); the rest are drawn with it: Topaz 2 differs from it in a few letters, the
// "+" forms and the others are the same 8x8 cell in other shapes.
const char* const kAmigaFonts[] = {
    "Amiga Topaz 1",    "Amiga Topaz 1+",    "Amiga Topaz 2",      "Amiga Topaz 2+",
    "Amiga P0T-NOoDLE", "Amiga MicroKnight", "Amiga MicroKnight+", "Amiga mOsOul",
};
const char kTopaz[] = "Amiga Topaz 1";

bool amiga_font(const std::string& name)
{
    for (const char* a : kAmigaFonts)
        if (name == a) return true;
    return false;
}

// Splits "IBM VGA 850" into the font and the code page ("850"); no page is CP437.
const Named* find(const std::string& full, std::string& page)
{
    for (const Named& n : kFonts) {
        std::string base = n.name;
        if (full == base) {
            page = "437";
            return &n;
        }
        if (full.size() > base.size() + 1 && full.compare(0, base.size() + 1, base + " ") == 0) {
            std::string rest = full.substr(base.size() + 1);
            if (rest.find_first_not_of("0123456789") == std::string::npos) {
                page = rest;
                return &n;
            }
        }
    }
    return nullptr;
}

}  // namespace

bool known_font(const std::string& name)
{
    std::string page;
    return find(name, page) != nullptr || amiga_font(name);
}

int letter_spacing(const Canvas& c, const FontChoice& f)
{
    if (f.id == FontId::amiga_topaz) return 8;
    return c.letter_spacing ? c.letter_spacing : f.id == FontId::own ? 8 : 9;
}

FontChoice choose_font(const Canvas& c, const std::string& requested)
{
    FontChoice f;
    if (requested.empty() && c.font) {
        f.id = FontId::own;
        f.name = "the file's own (8x" + std::to_string(c.font->height) + ", " +
                 std::to_string(c.font->glyphs) + " glyphs)";
        return f;
    }
    std::string want = requested;
    if (want.empty() && c.sauce) want = c.sauce->font;
    if (want.empty()) want = "IBM VGA";
    if (amiga_font(want)) {
#ifdef QUORV_AMIGA_FONT
        f.id = FontId::amiga_topaz;
        f.name = kTopaz;
        if (want != kTopaz)
            f.substituted = "'" + want + "': drawn with " + kTopaz + ", the nearest font here";
#else
        f.name = "IBM VGA";
        f.substituted = "'" + want + "': no Amiga font in this build (fonts-amiga), drawn with IBM VGA";
#endif
        return f;
    }
    std::string page;
    const Named* n = find(want, page);
    if (!n) {
        f.name = "IBM VGA";
        f.substituted = "'" + want + "': not a font known here, drawn with IBM VGA";
        return f;
    }
    f.id = n->id;
    f.name = n->name;
    if (page != "437") {
        f.substituted = "code page " + page + ": drawn with CP437's glyphs, no font for it here";
        f.code_page = page.size() <= 4 ? std::stoi(page) : 0;
    }
    return f;
}

}  // namespace formats
