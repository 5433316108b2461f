// SPDX-License-Identifier: BSD-2-Clause
// The program's life outside the menu: console set-up, the work buffer, the title between
// fades, the hand-over to the menu, and the farewell with its shake.
#include "app/lifecycle.h"

#include "common/screens.h"
#include "common/work_buffer.h"
#include "effects/effects.h"
#include "menu/menu.h"
#include "platform/pc/services.h"

std::int16_t quorv_main()
{
    con_set_window(1, 1, 80, 25);
    con_clear();
    con_cursor(0);
    std::uint8_t* block = far_alloc(kWorkBufferBytes);
    if (!block) {
        con_print("This QUORV requires 150k of conventional ram, man.\n\r");
        exit_program(1);
    }
    work_buffer.base = block;
    work_buffer.cursor = block;
    work_buffer.start = block;

    set_place(platform::Place::title());
    // Title: the palette in use at start is saved and blacked out, the title comes up
    // through a fade, and any key fades it away to the first menu background.
    fade_out(0);
    wait_retrace();
    far_copy(text_buffer, title_screen, kScreenBytes);
    fade_in(5);
    key_read();
    fade_out(5);
    far_copy(text_buffer, menu_background_0, kScreenBytes);  // the palette is black: no retrace wait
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
    far_free(work_buffer.base);
    return 0;
}
