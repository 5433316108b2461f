// SPDX-License-Identifier: BSD-2-Clause
// The program's life outside the menu: console set-up, the work buffer, the title between
// fades, the hand-over to the menu, and the farewell with its shake.
#include "app/lifecycle.h"

#include <string>

#include "app/modem_play.h"
#include "articles/roll_in.h"

#include "common/contents.h"
#include "common/screens.h"
#include "common/work_buffer.h"
#include "effects/effects.h"
#include "menu/menu.h"
#include "platform/pc/key_codes.h"
#include "platform/pc/services.h"
#include "platform/pc/vga_palette.h"

namespace {

// The console and the work buffer, as the program sets them up before anything is shown.
void start_up()
{
    con_set_window(1, 1, kTextColumns, kTextRows);
    con_clear();
    con_cursor(0);
    if (!reserve_work_buffer()) {
        con_print("This QUORV requires 150k of conventional ram, man.\n\r");
        exit_program(kExitFatal);
    }
}

// A piece's window: rows 0-23, scrolled within them, so row 24 keeps the piece's name.
constexpr PagerWindow kPieceWindow = {0, 24, 23, 23, false};

// Row 24: the article's label (the piece's name, and its columns when it pans), dark grey
// arrows either side where Left or Right leads on.
void draw_piece_row(int n, int strips)
{
    std::uint8_t row[kRowBytes];
    for (int x = 0; x < kTextColumns; ++x) {
        row[x * 2] = ' ';
        row[x * 2 + 1] = 0x07;
    }
    const issue::Article* a = numbered_article(n);
    std::string label = a ? a->label : std::string();
    for (std::size_t i = 0; i < label.size() && i < 76; ++i)
        row[(i + 2) * 2] = static_cast<std::uint8_t>(label[i]);
    if (n > 1) row[0] = 0x11, row[1] = 0x08;  // the left-pointing triangle
    if (n < strips)
        row[cell_offset(0, kLastColumn)] = 0x10,
                           row[cell_offset(0, kLastColumn) + 1] = 0x08;  // the right-pointing one
    far_copy(text_buffer + (kTextRows - 1) * kRowBytes, row, kRowBytes);
}

}  // namespace

namespace {

// Blink off for iCE colours, 8-dot characters, the piece's own 16-line font (512 glyphs in
// blocks 0 and 4, chosen by attribute bit 3) or the code page its font names, and its
// palette, through the video BIOS.
void set_look(const PieceLook& look)
{
    if (look.ice) vid_set_blink(0);
    if (look.dots == 8) vid_set_char_width(8);
    if (look.font && look.font_height == 16) {
        vid_load_user_font(look.font, static_cast<std::uint16_t>(look.font_glyphs), 0, 16, 0, 0x00);
        if (look.font_glyphs == 512) vid_set_font_blocks(0x20);
    }
    if (!look.font && look.code_page != 437)
        vid_set_font_code_page(0, static_cast<std::uint16_t>(look.code_page));
    if (look.palette)
        for (int c = 0; c < 16; ++c) vid_set_dac_block(platform::kAttributeMap[c], 1, look.palette + 3 * c);
}

}  // namespace

std::int16_t quorv_view_piece(const char* name, std::uint32_t baud, const PieceLook& look)
{
    start_up();
    set_look(look);
    if (baud != 0) {
        set_place(platform::Place::in_article(1, 0));
        play_piece(name, baud);
        con_clear();
        far_free(work_buffer().base);
        return 0;
    }
    int strips = static_cast<int>(shown_issue().articles.size());
    int n = 1;
    std::uint32_t top = 0;
    bool roll = true;
    for (;;) {
        set_place(platform::Place::in_article(n, top));
        std::uint8_t scan =
            show_art_strip(n, kPieceWindow, &top, roll, [strips](int k) { draw_piece_row(k, strips); });
        roll = false;
        if (scan == 'b')
            play_piece(name, kModemSpeeds[0]);
        else if (scan == kScanLeft && n > 1)
            --n;
        else if (scan == kScanRight && n < strips)
            ++n;
        else if (scan == 0)
            break;
    }
    con_clear();
    con_set_attr(7);
    con_cursor(2);
    far_free(work_buffer().base);
    return 0;
}

std::int16_t quorv_main()
{
    start_up();

    set_place(platform::Place::title());
    // Title: the palette in use at start is saved and blacked out, the title comes up
    // through a fade, and any key fades it away to the first menu background.
    fade_out(0);
    wait_retrace();
    far_copy(text_buffer, issue_screen(issue::kTitleScreen), kScreenBytes);
    fade_in(5);
    key_read();
    fade_out(5);
    set_place(platform::Place::at_menu(1, 1));  // the menu opens on its first item
    // The palette is black: no retrace wait.
    far_copy(text_buffer, issue_screen(issue::kBackdrop1), kScreenBytes);
    fade_in(2);

    run_menu();
    set_place(platform::Place::farewell());
    con_cursor(0);

    // Farewell: the menu fades out, the line appears at once on a blank screen, and the
    // shake leaves it one column further left, starting in column 1.
    con_set_attr(13);
    fade_out(5);
    con_clear();
    fade_in(0);
    con_goto(2, 1);
    con_print("SHUT UP, QUORV!\n\r");
    shake_screen();
    con_set_attr(7);
    con_cursor(2);
    far_free(work_buffer().base);
    return 0;
}
