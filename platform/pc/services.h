// SPDX-License-Identifier: BSD-2-Clause
// The services of the PC that the reader is written against: the VGA text screen and its
// BIOS, the console, keyboard, timer, memory, files and exit.  platform/ emulates them;
// the reader sees nothing of the host behind them.
#pragma once

#include <cstdint>

#include "platform/pc/dac.h"
#include "platform/pc/exit_codes.h"
#include "platform/pc/place.h"
#include "platform/pc/text_mode.h"

// ---- Video hardware -------------------------------------------------------------------

// Video memory at B800h:0000, 32 KB: one character byte and one attribute byte per cell,
// kRowBytes a row.  A write shows at the next vertical sync; a read returns what is there.
constexpr std::uint32_t kVideoMemoryBytes = 32768;
extern std::uint8_t text_buffer[kVideoMemoryBytes];

// I/O ports: the DAC (3C7h read index, 3C8h write index, 3C9h data), the sequencer (3C4h
// index, 3C5h data; register 01h bit 0 set for 8-dot characters, clear for 9) and input
// status register 1 (3DAh, bit 3 high during the vertical retrace).
std::uint8_t port_in(std::uint16_t port);
void port_out(std::uint16_t port, std::uint8_t value);

// The whole DAC, kDacBytes: 256 entries of red, green, blue (6 bits each), through the ports.
void dac_read_all(std::uint8_t* palette);
void dac_write_all(const std::uint8_t* palette);

// Nonzero while the vertical retrace is in progress (port 3DAh, bit 3).
int retrace_active();

// ---- Video BIOS, INT 10h (rows and columns from 0) -------------------------------------

void vid_set_mode(std::uint8_t mode);                                           // AH=00h
void vid_set_cursor(std::uint8_t page, std::uint8_t row, std::uint8_t column);  // AH=02h
void vid_set_page(std::uint8_t page);                                           // AH=05h
void vid_scroll_up(std::uint8_t lines, std::uint8_t attr, std::uint8_t top, std::uint8_t left,
                   std::uint8_t bottom, std::uint8_t right);  // AH=06h
void vid_scroll_down(std::uint8_t lines, std::uint8_t attr, std::uint8_t top, std::uint8_t left,
                     std::uint8_t bottom, std::uint8_t right);                                    // AH=07h
void vid_write_cell(std::uint8_t ch, std::uint8_t attr, std::uint8_t page, std::uint16_t count);  // AH=09h
std::uint8_t vid_get_mode();                                                                      // AH=0Fh
void vid_load_rom_font_8x8(std::uint8_t block);  // AH=11h AL=12h
// AH=11h AL=04h: the ROM's 8x16 glyphs into `block` again, the character cell as it is.
void vid_load_rom_font_8x16(std::uint8_t block);
void vid_select_scan_lines(std::uint8_t al);  // AH=12h BL=30h

// AH=11h AL=00h (al 00h) or AL=10h (al 10h): loads `count` glyphs of `height` scan lines
// (1-32, ES:BP `table`, `height` bytes each) into font block `block` (0-7) from character
// `first`.  AL=10h also makes `height` the character cell's: the rows become the scan lines
// over it (at most 50), the cursor its last two lines.  Glyphs run on past 255 into the
// block 8 KB further on, as in plane 2, so 512 glyphs loaded into block 0 fill blocks 0 and 4.
// Other values of al, or a height outside 1-32, do nothing.
void vid_load_user_font(const std::uint8_t* table, std::uint16_t count, std::uint16_t first,
                        std::uint8_t height, std::uint8_t block, std::uint8_t al);
// The code page whose characters the glyphs loaded last into `block` draw (437, 850, ...;
// 0, as after a load, for glyphs of the program's own); for a block that holds the ROM font,
// the page its characters are to be read as (art drawn for another code page, shown where
// no glyphs of that page are at hand).  The PC had no such call: it is the host's, costs no
// time, and lets a display that shows characters rather than dots (a terminal) show the
// right ones.
void vid_set_font_code_page(std::uint8_t block, std::uint16_t code_page);
// AH=11h AL=03h: the character map select.  BL bits 0, 1, 4 name the block of characters
// whose attribute bit 3 is clear, bits 2, 3, 5 the block of those whose bit 3 is set; two
// different blocks give 512 characters, and the foreground then has 8 colours.
void vid_set_font_blocks(std::uint8_t bl);
// AX=1003h: BL 0 makes attribute bit 7 a bright background (16 background colours, nothing
// blinks); BL 1 makes it blink the text again, as after a mode set.
void vid_set_blink(std::uint8_t bl);
// AX=1012h: sets `count` DAC entries from `first`, three 6-bit components each (red, green,
// blue).  Text colour c shows DAC entry kAttributeMap[c] (vga_palette.h).
void vid_set_dac_block(std::uint8_t first, std::uint16_t count, const std::uint8_t* rgb);
// The sequencer's clocking mode: characters 8 or 9 dots wide (9 after a mode set; other
// values do nothing).  The same as writing register 01h bit 0 through ports 3C4h/3C5h.
void vid_set_char_width(std::uint8_t dots);

// ---- Console (positions are (column, row) from 1) ----------------------------------------

void con_set_window(int left, int top, int right, int bottom);
void con_clear();
void con_set_attr(std::uint8_t attr);
void con_goto(int column, int row);
void con_putc(std::uint8_t ch);
void con_print(const char* format, ...) __attribute__((format(printf, 1, 2)));
void con_cursor(int shape);  // 0 hidden, 1 solid block, 2 normal underline

// ---- Keyboard and timer --------------------------------------------------------------------

// Waits for a key without echo.  An extended key gives 0, then its scan code.
std::uint8_t key_read();
// Nonzero when a key is waiting; the key stays queued.
int key_ready();
// Waits n milliseconds on the hardware timer.
void delay_ms(std::uint16_t ms);

// ---- Memory ----------------------------------------------------------------------------------

// One contiguous block of conventional memory, or null when there is not enough free.
std::uint8_t* far_alloc(std::uint32_t size);
void far_free(std::uint8_t* block);
// Copies n bytes from the lowest address up, so a destination below an overlapping source is safe.
void far_copy(void* dest, const void* src, std::uint32_t n);

// ---- Files -------------------------------------------------------------------------------------

struct DosFile;
DosFile* file_open_read(const char* name, const char* mode);  // null on failure
void file_seek(DosFile* file, std::uint32_t offset, int whence);
int file_getc(DosFile* file);  // 0-255, or -1 at end of file or on error
void file_close(DosFile* file);

// ---- Where the reader is -------------------------------------------------------------------

// The reader tells the host where it is whenever that changes; it costs no time.  The PC
// had nothing of the kind: it is the host's, for displays that say more than the picture
// and for recordings.
void set_place(const platform::Place& place);

// ---- Exit ----------------------------------------------------------------------------------------

// Closes open files and ends the program with the code (exit_codes.h); the screen stays as it is.
[[noreturn]] void exit_program(int code);
