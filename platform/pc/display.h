// SPDX-License-Identifier: BSD-2-Clause
// What a display is given and what it gives back: frames out, keys in.
// The machine hands a frame over at each vertical sync when something visible changed.
// A frame is a value: it holds its own copy of the visible cells, so a display may keep it
// and draw it again later (a window re-exposed, a canvas repainted).
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "platform/pc/bios_keys.h"
#include "platform/pc/place.h"
#include "platform/pc/text_font.h"
#include "platform/pc/text_mode.h"
#include "platform/pc/vga_timing.h"

namespace platform {

using HostClock = std::chrono::steady_clock;

// Milliseconds from now to t, rounded up, for the host's waits that count in them (poll,
// SDL_WaitEventTimeout): 0 once t has passed, and never more than an int holds.
inline int ms_until(HostClock::time_point t)
{
    auto left = std::chrono::ceil<std::chrono::milliseconds>(t - HostClock::now()).count();
    return static_cast<int>(std::clamp<std::int64_t>(left, 0, 1 << 30));
}

struct Frame {
    std::uint64_t index = 0;                   // 0 for the first frame presented
    Nanos time = 0;                            // virtual time since the program started
    int rows = kTextRows;                      // 25 or 50 visible rows of 80 cells
    std::uint8_t cells[kMaxScreenBytes] = {};  // rows * kRowBytes used: character, attribute; the rest 0
    std::uint8_t palette[16][3] = {};          // the 16 text colours, 6-bit R, G, B (DAC via attribute map)
    int cursor_row = 0;
    int cursor_col = 0;
    bool cursor_visible = false;
    int cursor_start = 6;  // cursor shape, in scan lines of the character cell
    int cursor_end = 7;
    int char_height = 16;
    bool blink_shown = true;  // phase of attribute bit 7: blinking text shown or hidden
    Place place;              // where the reader said it was when the frame was presented
    // The character generator as a program set it; the defaults are mode 3's own.
    SharedTextFont font;  // the glyphs drawn, char_height lines each; null for the ROM font
    bool blink = true;    // attribute bit 7 blinks the text; false: a bright background (iCE)
    int dot_width = 9;    // dots a character is wide, 9 or 8 (the sequencer's clocking mode)
    // The code page the ROM font's glyphs are to be read as while no loaded font is shown
    // (vid_set_font_code_page on a ROM block): a display of characters shows that page's;
    // the ROM's dots stay CP437's.
    int rom_code_page = 437;
};

// A cell's colours as the attribute controller takes them from its attribute: with blink
// enabled bit 7 blinks the text and the background has colours 0-7, without it bit 7 is the
// background's bright bit; with 512 glyphs bit 3 picks the glyph and the foreground has 0-7.
inline int cell_background(const Frame& f, std::uint8_t attr)
{
    return f.blink ? attr_background(attr) : attr_ice_background(attr);
}
inline int cell_foreground(const Frame& f, std::uint8_t attr)
{
    return f.font && f.font->glyphs == 512 ? attr_foreground(attr) & 7 : attr_foreground(attr);
}
// Whether the cell's text is hidden in the given phase of the attribute blink.
inline bool cell_text_hidden(const Frame& f, std::uint8_t attr, bool blink_shown)
{
    return f.blink && attr_blink(attr) && !blink_shown;
}

// Whether any visible cell has attribute bit 7 while it blinks the text.
inline bool has_blinking_text(const Frame& f)
{
    if (!f.blink) return false;
    for (int i = 1; i < f.rows * kRowBytes; i += 2)
        if (attr_blink(f.cells[i])) return true;
    return false;
}

// A key as a display delivers it: the code the BIOS gives for it, and whether the host sent
// it again because the key is held (auto-repeat) rather than pressed.  A display that cannot
// tell (a terminal) gives every key as pressed.
struct Keystroke {
    BiosCode code = 0;
    bool repeat = false;
};
using Keystrokes = std::deque<Keystroke>;

// Thrown by exit_program, when a key script runs out or the recording cannot be written, and
// by a display whose window is closed, once the machine has shut down; the host's main turns
// it into the process exit code, and says the message, if any, on standard error.
struct ProgramExit {
    int code;
    std::string message = {};
};

class Display {
public:
    virtual ~Display() = default;

    // Shows a frame.  Called only at a vertical sync, and once more when the program ends.
    virtual void present(const Frame& frame) = 0;

    // A real-time display keeps virtual time from running ahead of the wall clock;
    // without one virtual time runs free.
    virtual bool real_time() const = 0;

    // Sleeps until the host clock reaches `until` (or indefinitely when it is empty), or,
    // when wake_on_key, until a key arrives.  Keys that arrive are appended to keys.
    virtual void wait(std::optional<HostClock::time_point> until, bool wake_on_key, Keystrokes& keys) = 0;

    // A key delivered by the last wait entered the keyboard buffer.  Keys the buffer had no
    // room for are lost, as on the PC, and not told here.
    virtual void key_kept(BiosCode /*code*/) {}

    // The program is about to open the file `name`.  A display whose host brings files in
    // while the program runs (the page fetches the data file beside it) holds the program
    // here until the file is in place or known not to come; the others have nothing to wait for.
    virtual void await_file(const char* /*name*/) {}

    // The reader has said where it now is (at most once for each change of place, and
    // before the frames that show it).  For what a display tells besides the picture (the
    // page's text for screen readers); a display that shows only the picture ignores it.
    virtual void set_place(const Place& /*place*/) {}

    // The program ends: the final frame has been presented; give the host its screen back.
    virtual void close(const Frame& last) = 0;
};

}  // namespace platform
