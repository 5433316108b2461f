// SPDX-License-Identifier: BSD-2-Clause
// The full-screen art viewer: a piece rolls onto the screen a line every 25 ms, then pages
// in a 24-row window.  The articles it passes on (article_viewers.cpp) go to their viewer.
#include "articles/articles.h"
#include "articles/roll_in.h"
#include "common/contents.h"
#include "platform/pc/dac.h"
#include "platform/pc/services.h"
#include "platform/pc/vga_palette.h"

namespace {
// Rows 0-23; the upward scroll takes in the blank row 24.
constexpr PagerWindow kFullScreen = {0, 24, 24, 23, false};

// A pack's piece asks the VGA for its iCE colours, 8-dot letters, code page, font and
// palette while it is shown (on: true); mode 3's, and the DAC as it was, are set back as it
// is left (`dac` keeps the DAC in between).
void wear(const ArticleLook& look, bool on, std::uint8_t (&dac)[kDacBytes])
{
    if (look.ice) vid_set_blink(on ? 0 : 1);
    if (look.dots == 8) vid_set_char_width(on ? 8 : 9);
    if (look.code_page != 437) vid_set_font_code_page(0, static_cast<std::uint16_t>(on ? look.code_page : 0));
    if (look.font) {
        auto glyphs = static_cast<std::uint16_t>(look.font->size() / 16);
        if (on) {
            vid_load_user_font(look.font->data(), glyphs, 0, 16, 0, 0x00);
            if (glyphs == 512) vid_set_font_blocks(0x20);
        } else {
            vid_load_rom_font_8x16(0);
            if (glyphs == 512) vid_set_font_blocks(0x00);
        }
    }
    if (look.palette) {
        if (on) {
            dac_read_all(dac);
            for (int c = 0; c < 16; ++c)
                vid_set_dac_block(platform::kAttributeMap[c], 1, look.palette->data() + 3 * c);
        } else {
            dac_write_all(dac);
        }
    }
}
}  // namespace

std::int16_t view_art_article(int n)
{
    switch (viewer_handed(kArtViewer, n)) {
    case kTextViewer: view_text_article(n); break;
    case kTallViewer: view_tall_art_article(n); break;
    default: {
        const ArticleLook& look = article_look(n);
        std::uint8_t dac[kDacBytes];
        wear(look, true, dac);
        show_art(n, kFullScreen);
        wear(look, false, dac);
        break;
    }
    }
    return 0;
}
