// SPDX-License-Identifier: BSD-2-Clause
// The modem's play: each vertical sync shows the screen as the bytes received by then left it.
// A byte arrives 8 / baud seconds after the one before; the frame shown at the i-th sync after
// the start has every byte that arrived within i frames, so the play's length is its byte
// count's time to within one frame, whatever the speed, and a recording keeps it exactly.
#include "app/modem_play.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "effects/effects.h"
#include "formats/formats.h"
#include "platform/pc/key_codes.h"
#include "platform/pc/services.h"
#include "platform/pc/text_mode.h"
#include "platform/pc/vga_timing.h"

namespace {

std::vector<std::uint8_t> read_piece()
{
    std::vector<std::uint8_t> bytes;
    DosFile* file = file_open_read(kPieceFileName, "rb");
    if (!file) return bytes;
    for (int c; (c = file_getc(file)) >= 0;) bytes.push_back(static_cast<std::uint8_t>(c));
    file_close(file);
    return bytes;
}

// The playback's screen, as many of its columns as the screen has, into video memory.
void show_screen(formats::Playback& play, std::vector<std::uint8_t>& cells)
{
    play.screen(cells);
    std::uint8_t rows[kTextRows * kRowBytes];
    auto width = static_cast<std::size_t>(play.width());
    for (int r = 0; r < kTextRows; ++r)
        for (int x = 0; x < kTextColumns; ++x) {
            auto col = static_cast<std::size_t>(x);
            std::size_t from = (static_cast<std::size_t>(r) * width + col) * 2;
            bool in = col < width && from + 1 < cells.size();
            rows[cell_offset(r, x)] = in ? cells[from] : ' ';
            rows[cell_offset(r, x) + 1] = in ? cells[from + 1] : 0x07;
        }
    far_copy(text_buffer, rows, sizeof rows);
}

}  // namespace

std::uint32_t next_modem_speed(std::uint32_t baud)
{
    const std::size_t n = std::size(kModemSpeeds);
    for (std::size_t i = 0; i < n; ++i)
        if (kModemSpeeds[i] == baud) return kModemSpeeds[(i + 1) % n];
    return kModemSpeeds[0];
}

std::uint8_t play_piece(const char* name, std::uint32_t baud)
{
    std::vector<std::uint8_t> bytes = read_piece();
    formats::Playback play(bytes, formats::format_of(name), {}, kTextRows);
    std::vector<std::uint8_t> cells;
    // Where the current speed took over: the bytes shown then, and the frame.
    std::size_t base_bytes = 0;
    std::uint64_t base_frame = 0;
    std::size_t shown = 0;
    wait_retrace();
    for (std::uint64_t frame = 1; shown < play.length(); ++frame) {
        while (key_ready()) {
            std::uint8_t key = key_read();
            if (key == kKeyEsc || key == kKeyEnter) return key;
            if (key == 0) {
                key_read();  // an extended key's scan code: no use here
                continue;
            }
            if (key != kBaudKey && key != kBaudKey - 'a' + 'A') continue;
            baud = next_modem_speed(baud);
            base_bytes = shown;
            base_frame = frame - 1;
        }
        std::uint64_t due = baud == 0 ? play.length()
                                      : base_bytes + (frame - base_frame) *
                                                         static_cast<std::uint64_t>(platform::kFrameNs) *
                                                         baud / 8 / 1000000000ull;
        shown = static_cast<std::size_t>(std::min<std::uint64_t>(due, play.length()));
        if (!play.advance_to(shown)) shown = play.length();  // a broken sequence ends the play
        show_screen(play, cells);
        wait_retrace();
    }
    for (;;) {
        std::uint8_t key = key_read();
        if (key == kKeyEsc || key == kKeyEnter) return key;
    }
}
