// SPDX-License-Identifier: BSD-2-Clause
// The terminal's settings and the signals that concern them: raw mode and the alternate
// screen while the display runs, the terminal exactly as found on every way out, Ctrl+Z and
// resuming, and resizes.  The state lives here, where signal handlers can reach it.
#pragma once

#include <cstddef>
#include <string>

namespace platform::tty {

// Saves the terminal's settings, switches to raw input (signal keys kept), installs the
// signal handlers and enters the alternate screen (where the terminal has one) with the
// cursor hidden.
bool take(bool alt_screen, std::string& error);

// What gives the terminal its own palette back (empty: the palette is not touched); sent
// on every way out, signals and crashes included, and before a stop.
void set_palette_restore(const std::string& bytes);

// How many answers the terminal still owes the display (to its status queries): they are
// waited for, briefly, before the terminal is given back, so none reaches the shell.
void set_answers_due(int n);

// Gives the terminal back: ends a synchronized update left open, gives the palette back,
// resets colours and attributes, leaves the alternate screen (or clears the screen), shows
// the cursor and restores the settings as found.  Safe to call more than once and from a
// signal handler.
void release();

// Closes what take opened and puts the signal dispositions back; releases first.
void shutdown();

// Writes bytes whole, so the terminal never sees a sequence cut in two: a signal that ends
// the program meanwhile waits for them, and ends it once they are written, or once the
// terminal has failed to take them for 0.3 s (see term_tty.cpp).  Returns false if the
// terminal failed.
// update: the bytes open a synchronized update and close it at their end, so a way out
// taken while they are being written has to close it.
bool write_out(const char* data, std::size_t n, bool update = false);
inline bool write_out(const std::string& s, bool update = false)
{
    return write_out(s.data(), s.size(), update);
}

// A descriptor that becomes readable when a signal asks for attention; drain it after.
int wake_fd();
void drain_wake();

// Whether the terminal was resized, or taken back after a stop, since the last call.
bool take_resized();
bool take_repaint();

}  // namespace platform::tty
