// SPDX-License-Identifier: BSD-2-Clause
// A program for the terminal's end-to-end tests that sets the VGA as a piece of art does:
// blink off (iCE colours), a font of its own, and row 0 holding 'A' to 'P' on each of the 16
// backgrounds, each in the colour opposite.  It waits for a key and ends.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/pc/machine.h"
#include "platform/pc/services.h"
#include "platform/terminal/terminal.h"

namespace {

void program()
{
    vid_set_blink(0);
    std::vector<std::uint8_t> font(256 * 16, 0x3C);
    vid_load_user_font(font.data(), 256, 0, 16, 0, 0x00);
    for (int bg = 0; bg < 16; ++bg) {
        text_buffer[bg * 2] = static_cast<std::uint8_t>('A' + bg);
        text_buffer[bg * 2 + 1] = static_cast<std::uint8_t>(bg << 4 | (15 - bg));
    }
    key_read();
    exit_program(0);
}

}  // namespace

int main()
{
    std::string error;
    std::unique_ptr<platform::Display> display = platform::open_terminal_display(error);
    if (!display) {
        std::fprintf(stderr, "vga-art-program: %s\n", error.c_str());
        return 1;
    }
    platform::MachineConfig config;
    config.display = display.get();
    return platform::machine_run(config, program);
}
