// SPDX-License-Identifier: BSD-2-Clause
// The VGA in text mode: video memory, the DAC behind ports 3C7h-3C9h, the retrace flag of
// port 3DAh, and the INT 10h functions the reader calls.
#include <algorithm>
#include <cstring>

#include "platform/pc/machine.h"
#include "platform/pc/services.h"
#include "platform/pc/vga_palette.h"

std::uint8_t text_buffer[kVideoMemoryBytes];

namespace platform {
namespace {

// The DAC after a mode-3 set: entries 0-63 hold the EGA colours; 64-255 are 0.
void load_ega_dac(std::uint8_t* dac)
{
    std::memset(dac, 0, kDacBytes);
    for (int i = 0; i < kEgaDacEntries; ++i)
        for (int k = 0; k < 3; ++k) dac[i * 3 + k] = ega_dac_component(i, k);
}

constexpr std::uint16_t kSequencerIndex = 0x3C4;
constexpr std::uint16_t kSequencerData = 0x3C5;
constexpr std::uint8_t kClockingMode = 0x01;  // sequencer register; bit 0 set: 8-dot characters
constexpr std::uint16_t kDacReadIndex = 0x3C7;
constexpr std::uint16_t kDacWriteIndex = 0x3C8;
constexpr std::uint16_t kDacData = 0x3C9;
constexpr std::uint16_t kInputStatus1 = 0x3DA;

int visible_rows() { return video().rows; }

std::uint8_t* cell(int page, int row, int col)
{
    return text_buffer + (page * video_page_bytes() + cell_offset(row, col)) % kVideoMemoryBytes;
}

// The rectangle of a BIOS scroll, clipped to the screen as the BIOS clips it.
struct Window {
    int top, left, bottom, right;
};

Window clip(std::uint8_t top, std::uint8_t left, std::uint8_t bottom, std::uint8_t right)
{
    Window w{top, left, bottom, right};
    if (w.bottom >= visible_rows()) w.bottom = visible_rows() - 1;
    if (w.right > kLastColumn) w.right = kLastColumn;
    return w;
}

void blank_row(const Window& w, int row, std::uint8_t attr)
{
    for (int c = w.left; c <= w.right; ++c) {
        std::uint8_t* p = cell(video().active_page, row, c);
        p[0] = 0x20;
        p[1] = attr;
    }
}

void move_row(const Window& w, int to, int from)
{
    std::memmove(cell(video().active_page, to, w.left), cell(video().active_page, from, w.left),
                 static_cast<std::size_t>(w.right - w.left + 1) * 2);
}

// Moves the window's rows up or down by `lines` (0 blanks the whole window); the rows
// that come free are blanks in attr.  Costs the video memory it reads and writes.
void scroll_window(const Window& w, std::uint8_t lines, std::uint8_t attr, bool up)
{
    if (w.top > w.bottom || w.left > w.right) return;
    int height = w.bottom - w.top + 1;
    int width = w.right - w.left + 1;
    int n = (lines == 0 || lines > height) ? height : lines;
    std::uint32_t moved = static_cast<std::uint32_t>((height - n) * width * 2);
    machine_charge_vram(moved, moved + static_cast<std::uint32_t>(n * width * 2));
    if (up) {
        for (int r = w.top; r + n <= w.bottom; ++r) move_row(w, r, r + n);
        for (int r = w.bottom - n + 1; r <= w.bottom; ++r) blank_row(w, r, attr);
    } else {
        for (int r = w.bottom; r - n >= w.top; --r) move_row(w, r, r - n);
        for (int r = w.top; r < w.top + n; ++r) blank_row(w, r, attr);
    }
}

}  // namespace

std::uint32_t video_page_bytes() { return video().rows > kTextRows ? 8192 : 4096; }

void video_reset_mode3()
{
    VideoState& v = video();
    for (std::uint32_t i = 0; i < kVideoMemoryBytes; i += 2) {
        text_buffer[i] = 0x20;
        text_buffer[i + 1] = 0x07;
    }
    load_ega_dac(v.dac);
    v.mode = 3;
    v.scan_lines = v.pending_scan_lines;
    v.char_height = v.scan_lines == 400 ? 16 : v.scan_lines == 350 ? 14 : 8;
    v.rows = kTextRows;
    v.active_page = 0;
    std::memset(v.cursor_row, 0, sizeof v.cursor_row);
    std::memset(v.cursor_col, 0, sizeof v.cursor_col);
    v.cursor_start = 6;
    v.cursor_end = 7;
    v.dac_read_index = v.dac_read_component = 0;
    v.dac_write_index = v.dac_write_component = 0;
    v.blink = true;
    v.dot_width = 9;
    v.sequencer_index = 0;
    v.font_select = 0;
    // The mode set loads the ROM font into block 0; what programs loaded is gone.
    CharacterGenerator& g = character_generator();
    std::memset(g.plane, 0, sizeof g.plane);
    std::memset(g.loaded, 0, sizeof g.loaded);
    std::memset(g.code_page, 0, sizeof g.code_page);
    g.shown = nullptr;
    g.stale = false;
}

namespace {

// The blocks the character map select shows: for attribute bit 3 clear, and set.
int block_of_clear_bit3(std::uint8_t select) { return (select & 3) | ((select >> 2) & 4); }
int block_of_set_bit3(std::uint8_t select) { return ((select >> 2) & 3) | ((select >> 3) & 4); }

void copy_block(const CharacterGenerator& g, int block, int height, std::uint8_t* out)
{
    for (int ch = 0; ch < 256; ++ch)
        std::memcpy(out + ch * height, g.plane + font_block_offset(block) + ch * kMaxCharHeight,
                    static_cast<std::size_t>(height));
}

}  // namespace

int shown_rom_code_page()
{
    const CharacterGenerator& g = character_generator();
    const VideoState& v = video();
    int a = block_of_clear_bit3(v.font_select), b = block_of_set_bit3(v.font_select);
    if (g.loaded[a] || g.loaded[b] || g.code_page[a] != g.code_page[b] || g.code_page[a] == 0) return 437;
    return g.code_page[a];
}

SharedTextFont shown_text_font()
{
    CharacterGenerator& g = character_generator();
    if (!g.stale) return g.shown;
    g.stale = false;
    const VideoState& v = video();
    int a = block_of_clear_bit3(v.font_select), b = block_of_set_bit3(v.font_select);
    if (!g.loaded[a] && !g.loaded[b]) {
        g.shown = nullptr;
        return g.shown;
    }
    auto font = std::make_shared<TextFont>();
    font->height = std::clamp(v.char_height, 1, kMaxCharHeight);
    font->glyphs = a == b ? 256 : 512;
    // A ROM block among two shows CP437; two blocks of different pages have none in common.
    int page_a = g.loaded[a] ? g.code_page[a] : 437, page_b = g.loaded[b] ? g.code_page[b] : 437;
    font->code_page = page_a == page_b ? page_a : 0;
    font->bits.resize(static_cast<std::size_t>(font->glyphs) * font->height);
    copy_block(g, a, font->height, font->bits.data());
    if (a != b) copy_block(g, b, font->height, font->bits.data() + 256 * font->height);
    // A frame keeps the same copy while nothing changes, so equal fonts stay one copy.
    if (!g.shown || !(*g.shown == *font)) g.shown = std::move(font);
    return g.shown;
}

}  // namespace platform

using namespace platform;

std::uint8_t port_in(std::uint16_t port)
{
    machine_advance(kPortReadNs);
    VideoState& v = video();
    switch (port) {
    case kDacData: {
        std::uint8_t value = v.dac[v.dac_read_index * 3 + v.dac_read_component];
        if (++v.dac_read_component == 3) {
            v.dac_read_component = 0;
            v.dac_read_index = (v.dac_read_index + 1) & 0xFF;
        }
        return value;
    }
    case kInputStatus1: {
        Nanos in_frame = machine_now() % kFrameNs;
        bool vsync = in_frame >= kVsyncStartNs && in_frame < kVsyncEndLine * kLineNs;
        return vsync ? 0x09 : 0x00;  // bit 3 vertical retrace; bit 0 display disabled
    }
    case kSequencerIndex: return v.sequencer_index;
    case kSequencerData: return v.sequencer_index == kClockingMode && v.dot_width == 8 ? 0x01 : 0x00;
    default: return 0xFF;
    }
}

void port_out(std::uint16_t port, std::uint8_t value)
{
    VideoState& v = video();
    switch (port) {
    case kDacReadIndex:
        v.dac_read_index = value;
        v.dac_read_component = 0;
        break;
    case kDacWriteIndex:
        v.dac_write_index = value;
        v.dac_write_component = 0;
        break;
    case kDacData:
        v.dac[v.dac_write_index * 3 + v.dac_write_component] = value & 0x3F;
        if (++v.dac_write_component == 3) {
            v.dac_write_component = 0;
            v.dac_write_index = (v.dac_write_index + 1) & 0xFF;
        }
        break;
    case kSequencerIndex: v.sequencer_index = value & 0x07; break;
    case kSequencerData:
        if (v.sequencer_index == kClockingMode) v.dot_width = value & 0x01 ? 8 : 9;
        break;
    default: break;
    }
}

void dac_read_all(std::uint8_t* palette)
{
    port_out(kDacReadIndex, 0);
    for (int i = 0; i < kDacBytes; ++i) palette[i] = port_in(kDacData);
}

void dac_write_all(const std::uint8_t* palette)
{
    port_out(kDacWriteIndex, 0);
    for (int i = 0; i < kDacBytes; ++i) port_out(kDacData, palette[i]);
}

int retrace_active() { return (port_in(kInputStatus1) & 0x08) != 0; }

void vid_set_mode(std::uint8_t mode)
{
    (void)mode;  // only the colour text mode exists on this adapter's emulation
    machine_charge_vram(0, kVideoMemoryBytes);
    video_reset_mode3();
}

void vid_set_cursor(std::uint8_t page, std::uint8_t row, std::uint8_t column)
{
    VideoState& v = video();
    v.cursor_row[page & 7] = row;
    v.cursor_col[page & 7] = column;
}

void vid_set_page(std::uint8_t page) { video().active_page = page & 7; }

void vid_scroll_up(std::uint8_t lines, std::uint8_t attr, std::uint8_t top, std::uint8_t left,
                   std::uint8_t bottom, std::uint8_t right)
{
    scroll_window(clip(top, left, bottom, right), lines, attr, true);
}

void vid_scroll_down(std::uint8_t lines, std::uint8_t attr, std::uint8_t top, std::uint8_t left,
                     std::uint8_t bottom, std::uint8_t right)
{
    scroll_window(clip(top, left, bottom, right), lines, attr, false);
}

void vid_write_cell(std::uint8_t ch, std::uint8_t attr, std::uint8_t page, std::uint16_t count)
{
    machine_charge_vram(0, static_cast<std::uint32_t>(count) * 2);
    VideoState& v = video();
    int pos = v.cursor_row[page & 7] * kTextColumns + v.cursor_col[page & 7];
    for (int i = 0; i < count; ++i, ++pos) {
        std::uint8_t* p = cell(page & 7, pos / kTextColumns, pos % kTextColumns);
        p[0] = ch;
        p[1] = attr;
    }
}

std::uint8_t vid_get_mode() { return video().mode; }

void vid_load_rom_font_8x8(std::uint8_t block)
{
    CharacterGenerator& g = character_generator();
    g.loaded[block & 7] = false;
    g.stale = true;
    VideoState& v = video();
    v.char_height = 8;
    v.rows = v.scan_lines / 8;
    if (v.rows > kMaxTextRows) v.rows = kMaxTextRows;
    v.cursor_start = 6;
    v.cursor_end = 7;
}

void vid_load_rom_font_8x16(std::uint8_t block)
{
    CharacterGenerator& g = character_generator();
    g.loaded[block & 7] = false;
    g.code_page[block & 7] = 0;
    g.stale = true;
}

void vid_select_scan_lines(std::uint8_t al)
{
    static const int kLines[3] = {200, 350, 400};
    if (al < 3) video().pending_scan_lines = kLines[al];
}

void vid_load_user_font(const std::uint8_t* table, std::uint16_t count, std::uint16_t first,
                        std::uint8_t height, std::uint8_t block, std::uint8_t al)
{
    if ((al != 0x00 && al != 0x10) || height < 1 || height > kMaxCharHeight) return;
    CharacterGenerator& g = character_generator();
    const std::uint32_t base = font_block_offset(block & 7);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t at = (base + (first + i) * kMaxCharHeight) % kFontPlaneBytes;
        std::memcpy(g.plane + at, table + i * height, height);
        // Block n's 256 glyphs fill one 8 KB slot; the slot's block is loaded.
        int slot = static_cast<int>(at / 8192), loaded = (slot >> 1) | ((slot & 1) << 2);
        g.loaded[loaded] = true;
        g.code_page[loaded] = 0;
    }
    machine_charge_vram(0, static_cast<std::uint32_t>(count) * height);
    g.stale = true;
    if (al != 0x10) return;
    VideoState& v = video();
    v.char_height = height;
    v.rows = std::min(v.scan_lines / height, kMaxTextRows);
    v.cursor_start = height > 1 ? height - 2 : 0;
    v.cursor_end = height - 1;
}

void vid_set_font_code_page(std::uint8_t block, std::uint16_t code_page)
{
    CharacterGenerator& g = character_generator();
    g.code_page[block & 7] = code_page;
    g.stale = true;
}

void vid_set_font_blocks(std::uint8_t bl)
{
    video().font_select = bl & 0x3F;
    character_generator().stale = true;
}

void vid_set_blink(std::uint8_t bl) { video().blink = bl != 0; }

void vid_set_dac_block(std::uint8_t first, std::uint16_t count, const std::uint8_t* rgb)
{
    port_out(kDacWriteIndex, first);
    for (std::uint32_t i = 0; i < count * 3u; ++i) port_out(kDacData, rgb[i]);
}

void vid_set_char_width(std::uint8_t dots)
{
    if (dots == 8 || dots == 9) video().dot_width = dots;
}
