// SPDX-License-Identifier: BSD-2-Clause
// The machine's clock and its presentation of frames.  Every service charges its cost to
// the virtual clock; passing the start of a vertical sync hands the display a frame if
// anything visible changed, and on a real-time display first sleeps until the wall clock
// has caught up, so virtual time never runs ahead of it by more than one frame.
#include "platform/pc/machine.h"

#include <cstdio>
#include <cstring>

#include "platform/pc/cp437.h"
#include "platform/pc/recorder.h"
#include "platform/pc/services.h"
#include "platform/pc/vga_palette.h"

namespace platform {
namespace {

struct Machine {
    MachineConfig config;
    Nanos now = 0;
    Nanos next_vsync = kVsyncStartNs;
    std::uint64_t vsyncs = 0;  // vertical syncs passed, for the blink phase
    std::uint64_t presented = 0;
    std::size_t next_script_key = 0;
    HostClock::time_point wall_start;
    bool presented_any = false;
    Frame last;  // the frame presented last
    VideoState video;
    CharacterGenerator character_generator;
    ConsoleState console;
    KeyboardState keyboard;
    Keystrokes typed;  // keys from the display, before they enter the buffer
    Place place;       // where the reader said it is
};

// The one machine; machine_start sets it up for each run.
Machine& m()
{
    static Machine instance;
    return instance;
}

bool blink_shown_now() { return (m().vsyncs / kBlinkFrames) % 2 == 0; }

void build_frame(Frame& f)
{
    Machine& mc = m();
    const VideoState& v = mc.video;
    f.index = mc.presented;
    f.time = mc.now;
    f.rows = v.rows;
    // Page 0 is always the one shown; the cells below the visible rows stay 0.
    std::size_t used = static_cast<std::size_t>(v.rows) * kRowBytes;
    std::memcpy(f.cells, text_buffer, used);
    std::memset(f.cells + used, 0, sizeof f.cells - used);
    for (int c = 0; c < 16; ++c)
        for (int k = 0; k < 3; ++k) f.palette[c][k] = v.dac[kAttributeMap[c] * 3 + k];
    f.cursor_row = v.cursor_row[v.active_page];
    f.cursor_col = v.cursor_col[v.active_page];
    f.cursor_start = v.cursor_start & 0x1F;
    f.cursor_end = v.cursor_end & 0x1F;
    f.char_height = v.char_height;
    f.cursor_visible = !(v.cursor_start & 0x20) && f.cursor_start <= f.cursor_end &&
                       f.cursor_start < v.char_height && f.cursor_row < v.rows && f.cursor_col < kTextColumns;
    f.blink_shown = blink_shown_now();
    f.place = mc.place;
    f.font = shown_text_font();
    f.rom_code_page = shown_rom_code_page();
    f.blink = v.blink;
    f.dot_width = v.dot_width;
}

bool differs_from_last(const Frame& f)
{
    if (!m().presented_any) return true;
    const Frame& p = m().last;
    if (p.rows != f.rows) return true;
    if (std::memcmp(p.cells, f.cells, static_cast<std::size_t>(f.rows) * kRowBytes) != 0) return true;
    if (std::memcmp(p.palette, f.palette, sizeof p.palette) != 0) return true;
    if (p.cursor_visible != f.cursor_visible) return true;
    if (p.char_height != f.char_height || p.blink != f.blink || p.dot_width != f.dot_width) return true;
    if (!same_font(p.font, f.font) || p.rom_code_page != f.rom_code_page) return true;
    if (f.cursor_visible && (p.cursor_row != f.cursor_row || p.cursor_col != f.cursor_col ||
                             p.cursor_start != f.cursor_start || p.cursor_end != f.cursor_end))
        return true;
    return p.blink_shown != f.blink_shown && has_blinking_text(f);
}

// The recording lost a frame: the run ends at once, the display closed, with the reason.
[[noreturn]] void recording_failed(const Frame& f)
{
    Machine& mc = m();
    Recorder* recorder = mc.config.recorder;
    mc.config.recorder = nullptr;
    recorder->close();
    system_close_files();
    if (mc.config.display) mc.config.display->close(f);
    throw ProgramExit{kExitBadSetting, recorder->error()};
}

void present(const Frame& f)
{
    Machine& mc = m();
    if (mc.config.display) mc.config.display->present(f);
    if (mc.config.recorder && !mc.config.recorder->record(f)) recording_failed(f);
    mc.last = f;
    mc.presented_any = true;
    ++mc.presented;
}

bool real_time() { return m().config.display && m().config.display->real_time(); }

HostClock::time_point wall_at(Nanos t) { return m().wall_start + std::chrono::nanoseconds(t); }

void feed_script_keys()
{
    Machine& mc = m();
    const auto& script = mc.config.script;
    while (mc.next_script_key < script.size() && script[mc.next_script_key].time <= mc.now) {
        mc.keyboard.buffer.push_back(script[mc.next_script_key++].code);
    }
}

// Whether a key from a display enters the buffer: a press while there is room, as the BIOS
// keeps it; a held key's repeat only into an empty buffer, so that repeats never pile up
// behind a program busy with an effect and a held key stops within one action of its release.
bool admits(const std::deque<BiosCode>& buffer, const Keystroke& key)
{
    if (key.code == 0) return false;
    if (key.repeat) return buffer.empty();
    return buffer.size() < static_cast<std::size_t>(kKeyBufferKeys);
}

// Waits on the display; the keys it delivers enter the buffer as admits() decides, and the
// display is told each one that did.
void wait_on_display(std::optional<HostClock::time_point> until, bool wake_on_key)
{
    Machine& mc = m();
    mc.typed.clear();
    mc.config.display->wait(until, wake_on_key, mc.typed);
    for (const Keystroke& key : mc.typed) {
        if (!admits(mc.keyboard.buffer, key)) continue;
        mc.keyboard.buffer.push_back(key.code);
        mc.config.display->key_kept(key.code);
    }
}

void vertical_sync()
{
    Machine& mc = m();
    if (real_time() && HostClock::now() < wall_at(mc.now)) wait_on_display(wall_at(mc.now), false);
    ++mc.vsyncs;
    Frame f;
    build_frame(f);
    if (differs_from_last(f)) present(f);
}

// Virtual time of the next vertical sync at which a key wait must wake to present
// something: the next one if the screen changed, the next blink flip if anything blinks.
std::optional<Nanos> next_needed_vsync()
{
    Machine& mc = m();
    Frame f;
    build_frame(f);
    if (differs_from_last(f)) return mc.next_vsync;
    if (!has_blinking_text(f)) return std::nullopt;
    std::uint64_t to_flip = kBlinkFrames - (mc.vsyncs % kBlinkFrames);
    return mc.next_vsync + static_cast<Nanos>(to_flip - 1) * kFrameNs;
}

}  // namespace

VideoState& video() { return m().video; }
CharacterGenerator& character_generator() { return m().character_generator; }
ConsoleState& console() { return m().console; }
KeyboardState& keyboard() { return m().keyboard; }
Nanos machine_now() { return m().now; }

bool machine_frame_pending()
{
    Frame f;
    build_frame(f);
    return differs_from_last(f);
}

void machine_await_file(const char* name)
{
    if (m().config.display) m().config.display->await_file(name);
}

Place machine_place() { return m().place; }

void machine_start(const MachineConfig& config)
{
    Machine& mc = m();
    mc.config = config;
    mc.now = 0;
    mc.next_vsync = kVsyncStartNs;
    mc.vsyncs = 0;
    mc.presented = 0;
    mc.next_script_key = 0;
    mc.wall_start = HostClock::now();
    mc.presented_any = false;
    mc.keyboard = KeyboardState{};
    mc.place = Place{};
    std::memset(&mc.video, 0, sizeof mc.video);
    mc.video.scan_lines = 400;
    mc.video.pending_scan_lines = 400;
    video_reset_mode3();
    // The console starts over the whole screen, in the attribute of the cell under the
    // cursor with its blink bit cleared.
    mc.console =
        ConsoleState{1, 1, kTextColumns, kTextRows, static_cast<std::uint8_t>(text_buffer[1] & 0x7F)};
    system_reset(config.free_memory, config.data_dir, config.files, config.memory_files);
    feed_script_keys();
}

void machine_report_screen()
{
    Machine& mc = m();
    if (mc.config.display) return;
    for (int r = 0; r < mc.video.rows; ++r) {
        const std::uint8_t* row = text_buffer + r * kRowBytes;
        int first = 0, end = kTextColumns;
        while (end > 0 && cp437_blank(row[(end - 1) * 2])) --end;
        while (first < end && cp437_blank(row[first * 2])) ++first;
        if (first == end) continue;
        std::string line = "quorv: ";
        for (int c = first; c < end; ++c) {
            char utf8[4];
            line.append(utf8, static_cast<std::size_t>(cp437_to_utf8(row[c * 2], utf8)));
        }
        line += '\n';
        std::fputs(line.c_str(), stderr);
    }
}

void machine_advance(Nanos ns)
{
    Machine& mc = m();
    Nanos target = mc.now + ns;
    while (mc.next_vsync <= target) {
        mc.now = mc.next_vsync;
        mc.next_vsync += kFrameNs;
        feed_script_keys();
        vertical_sync();
    }
    mc.now = target;
    feed_script_keys();
}

void machine_charge_vram(std::uint32_t bytes_read, std::uint32_t bytes_written)
{
    machine_advance(bytes_read * kVramReadNs + bytes_written * kVramWriteNs);
}

[[noreturn]] void machine_finish(int code)
{
    Machine& mc = m();
    Frame f;
    build_frame(f);
    // On a real-time display the last state, too, waits for its vertical sync, so the last
    // moves of an effect are seen for as long as they were on the PC.
    if (real_time() && differs_from_last(f)) {
        machine_advance(mc.next_vsync - mc.now);
        build_frame(f);
    }
    if (differs_from_last(f)) present(f);
    system_close_files();
    if (mc.config.recorder) mc.config.recorder->close();
    if (mc.config.display) mc.config.display->close(f);
    throw ProgramExit{code};
}

int machine_run(const MachineConfig& config, void (*program)(), std::string* message)
{
    try {
        machine_start(config);
        program();
        machine_finish(kExitNormal);
    } catch (const ProgramExit& e) {
        if (message) *message = e.message;
        return e.code;
    }
}

// Blocks until a key is queued.  Headless, virtual time jumps to the script's next key;
// on a real-time display the process sleeps in the display's input wait, waking only for
// a vertical sync that has something to show or the script's next key, and virtual time
// follows the wall clock.
void machine_wait_for_key()
{
    Machine& mc = m();
    while (mc.keyboard.buffer.empty()) {
        if (!real_time()) {
            if (mc.next_script_key >= mc.config.script.size()) machine_finish(kExitScriptEnded);
            Nanos due = mc.config.script[mc.next_script_key].time;
            machine_advance(due > mc.now ? due - mc.now : 0);
            continue;
        }
        std::optional<Nanos> wake = next_needed_vsync();
        // A scripted key still to come wakes the wait at its time, as a typed one would.
        if (mc.next_script_key < mc.config.script.size()) {
            Nanos due = mc.config.script[mc.next_script_key].time;
            if (!wake || due < *wake) wake = due;
        }
        std::optional<HostClock::time_point> until;
        if (wake) until = wall_at(*wake);
        wait_on_display(until, true);
        Nanos wall =
            std::chrono::duration_cast<std::chrono::nanoseconds>(HostClock::now() - mc.wall_start).count();
        if (wall > mc.now) machine_advance(wall - mc.now);
    }
}

}  // namespace platform

void set_place(const platform::Place& place)
{
    platform::Machine& mc = platform::m();
    if (place == mc.place) return;
    mc.place = place;
    if (mc.config.display) mc.config.display->set_place(place);
}
