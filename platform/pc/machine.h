// SPDX-License-Identifier: BSD-2-Clause
// The emulated PC behind the services: one machine state, its virtual clock, and the
// presentation of frames at each vertical sync.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/pc/dac.h"
#include "platform/pc/display.h"
#include "platform/pc/exit_codes.h"
#include "platform/pc/vga_timing.h"

namespace platform {

// Costs on the virtual clock, as on a fast ISA VGA card of the period.
constexpr Nanos kPortReadNs = 1000;
constexpr Nanos kVramWriteNs = 375;
constexpr Nanos kVramReadNs = 625;

constexpr std::uint32_t kDefaultFreeMemory = 600000;

// The BIOS keyboard buffer (40:1Eh) holds 16 words with one always left free: 15 keys, an
// extended key one of them.  A key typed into a full buffer is lost.
constexpr int kKeyBufferKeys = 15;

// A key of a script: its BIOS code and the moment it is pressed.  A script may also give
// an ordinary key of code 0, which key_read delivers as a lone 0.
struct ScriptKey {
    Nanos time = 0;
    BiosCode code = 0;
};

class Recorder;

struct MachineConfig {
    Display* display = nullptr;     // null: no display at all (virtual time runs free)
    Recorder* recorder = nullptr;   // optional: every presented frame is also recorded
    std::vector<ScriptKey> script;  // keys that enter the queue at their moments
    std::uint32_t free_memory = kDefaultFreeMemory;
    std::string data_dir;  // where a bare file name not in the current directory is looked up
    // Names the program opens that are read from these host paths instead, and only there.
    std::map<std::string, std::string> files;
    // Names the program opens that are read from these bytes in memory instead (a pack shown
    // as an issue is built here and never written to disk).  They win over `files`.
    std::map<std::string, std::shared_ptr<const std::vector<std::uint8_t>>> memory_files;
};

// Resets the whole machine to its power-on state in mode 3 and connects it to a display.
void machine_start(const MachineConfig& config);

// Ends the run: presents the final state if it changed, closes open files, closes the
// display, and throws ProgramExit{code}.
[[noreturn]] void machine_finish(int code);

// A whole run: starts the machine, runs the program on it and finishes it.  Returns the
// exit code; a fatal end's message goes to *message when one is asked for.  A plain
// function pointer, not std::function: the browser build leaves the C++ library out of
// the stack unwinding that its waits need, so a wait reached through it would never return.
int machine_run(const MachineConfig& config, void (*program)(), std::string* message = nullptr);

// A fatal end with no display: the rows of the screen that hold something go to standard
// error, one line each, since no one sees the screen.  Nothing with a display.
void machine_report_screen();

// Moves the virtual clock on, presenting a frame at every vertical sync passed.
void machine_advance(Nanos ns);

// Blocks until the keyboard buffer holds a key (see machine.cpp for how each display waits).
void machine_wait_for_key();

// Whether the screen holds something not yet presented: a change that the next vertical
// sync will show.  A display that reads the screen while the program waits for a key looks
// only once this is false, so it reads what the program drew, not a state on its way.
bool machine_frame_pending();

// Called by the file service before it opens a file: the display may hold the program
// until the file has come (Display::await_file).
void machine_await_file(const char* name);

// Where the reader last said it is (set_place); Place{} until it says.
Place machine_place();

// Virtual time since machine_start.
Nanos machine_now();

// Cost of a transfer that touches video memory, for the services that move cells.
void machine_charge_vram(std::uint32_t bytes_read, std::uint32_t bytes_written);

// The state of the video adapter and BIOS that the services share.
struct VideoState {
    std::uint8_t dac[kDacBytes];
    int dac_read_index, dac_read_component;
    int dac_write_index, dac_write_component;
    int rows;                // 25, or 50 with the 8x8 font on 400 lines
    int char_height;         // 16 after a mode set, 8 after loading the 8x8 font
    int scan_lines;          // 400 (or 350, 200) in effect
    int pending_scan_lines;  // selected by AH=12h BL=30h, used at the next mode set
    std::uint8_t mode;
    std::uint8_t active_page;
    std::uint8_t cursor_row[8], cursor_col[8];
    int cursor_start, cursor_end;  // bit 5 of the start register hides the cursor
    bool blink;                    // attribute bit 7 blinks (true) or is a bright background
    int dot_width;                 // 9 or 8 dots a character (sequencer register 01h bit 0)
    std::uint8_t sequencer_index;  // port 3C4h
    std::uint8_t font_select;      // the character map select (AH=11h AL=03h's BL)
};
VideoState& video();

// The character generator: plane 2 of video memory, eight blocks of 256 glyphs of 32 lines,
// and which blocks hold a program's glyphs rather than the ROM font a mode set loads.  The
// machine has no copy of the ROM fonts (the picture library draws them), so a frame shown
// from ROM blocks only carries no font, and glyphs of a loaded block that the program did
// not load show blank.
constexpr std::uint32_t kFontPlaneBytes = 65536;
struct CharacterGenerator {
    std::uint8_t plane[kFontPlaneBytes];
    bool loaded[8];        // the block holds glyphs a program loaded
    int code_page[8];      // what the block's glyphs draw (vid_set_font_code_page); 0 unsaid
    SharedTextFont shown;  // the font frames carry, made when first needed after a change
    bool stale;            // shown is out of date
};
CharacterGenerator& character_generator();

// Offset in plane 2 of font block n (0-7): blocks 0-3 are 16 KB apart, 4-7 lie 8 KB above them.
constexpr std::uint32_t font_block_offset(int n)
{
    return static_cast<std::uint32_t>(((n & 3) * 2 + ((n >> 2) & 1)) * 8192);
}

// The font frames carry now: null while the blocks shown are the ROM's.
SharedTextFont shown_text_font();
// The code page the ROM blocks shown are read as: 437 unless a program said otherwise.
int shown_rom_code_page();

// Console state: window (columns and rows from 1) and current attribute.
struct ConsoleState {
    int left, top, right, bottom;
    std::uint8_t attr;
};
ConsoleState& console();

// The keyboard: the BIOS buffer, one entry a key, and what key_read owes of a key it has
// begun to deliver.  A key from a display enters the buffer while it holds fewer than
// kKeyBufferKeys keys, a held key's repeat only while it is empty; a script's keys always
// enter.
struct KeyboardState {
    std::deque<BiosCode> buffer;
    int scan_due = -1;  // key_read gave an extended key's 0 and gives this scan code next; -1 none
};
KeyboardState& keyboard();

// Resets the video adapter to mode 3: memory filled with 20h/07h, DAC reloaded, cursor home.
void video_reset_mode3();

// Pages are 4 KB apart in 80x25 and 8 KB apart in 80x50.
std::uint32_t video_page_bytes();

// Frees everything the memory and file services hold (called by machine_start).
void system_reset(
    std::uint32_t free_memory, const std::string& data_dir, const std::map<std::string, std::string>& files,
    const std::map<std::string, std::shared_ptr<const std::vector<std::uint8_t>>>& memory_files = {});
void system_close_files();

}  // namespace platform
