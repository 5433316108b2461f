// SPDX-License-Identifier: BSD-2-Clause
// What the terminal can show, judged at start from the environment and from the terminal's
// answers to the display's queries.
#pragma once

#include <string>

#include "platform/terminal/term_answers.h"
#include "platform/terminal/term_colour.h"

namespace platform {

// The colour mode for a terminal named by TERM and COLORTERM (either may be null): 24-bit
// where the terminal says so or is known for it, 16 on the Linux console and other basic
// terminals, 256 otherwise.
ColourMode colour_mode_for(const char* term, const char* colorterm);

// Whether the terminal named by TERM keeps an alternate screen to show full-screen programs
// on; the Linux and BSD consoles do not.
bool has_alternate_screen(const char* term);

// Whether the terminal named by TERM sends Shift+F1 as F11's code: rxvt, which gives Shift
// with F1-F10 the codes of F11-F20.
bool shift_f1_is_f11(const char* term);

// Whether TERM names the Linux console, which sets its palette with a sequence of its own.
bool is_linux_console(const char* term);

// The queries sent at start, all answered before the primary device attributes, which
// every terminal answers and which so end the wait: private mode 2026 (synchronized output),
// except of a terminal known to complain of the query (st);
// where the environment leaves 24-bit colour open, a 24-bit background read back (DECRQSS)
// and the RGB capability (XTGETTCAP); the 16 palette colours (OSC 4); a status report, whose
// answers later tell how far the terminal has got with the output.  The consoles are asked
// only what they understand.
std::string capability_query(const char* term, const char* colorterm);

// How long the display waits at start for the answers.
constexpr int kQueryTimeoutMs = 200;

// Whether the answers say frames can be wrapped in synchronized updates.
bool sync_output_supported(const TermReplies& replies);

// The environment's word first; then the terminal's own: a 24-bit colour read back exactly,
// or RGB in its description, makes 256 colours 24-bit, and so, inside tmux, does tmux's word
// that the terminal it is attached to takes 24-bit colour (outer_rgb, see term_tmux.h).  A
// terminal that answered all 16 palette queries takes the palette.  Two that answer none are
// known otherwise: the Linux console by its device attributes, tmux (in_tmux: TMUX is set) by
// its name, as it keeps a palette for each pane.
struct ColourChoice {
    ColourMode mode;
    PaletteControl palette;
};
ColourChoice choose_colours(const char* term, const char* colorterm, const TermReplies& replies,
                            bool in_tmux = false, bool outer_rgb = false);

// Whether to ask tmux what it knows of the terminal it is attached to: inside tmux, when the
// environment leaves 24-bit colour open.
bool ask_tmux_for_rgb(const char* term, const char* colorterm, bool in_tmux);

// What gives the terminal its own palette back: the colours it answered, set again; else
// its reset (OSC 104, on the Linux console ESC ] R).  Empty when the palette is not used.
std::string palette_restore(PaletteControl palette, const TermReplies& replies);

// Whether the terminal answers status queries, so the display can tell how far behind it is.
bool status_reports_supported(const TermReplies& replies);

}  // namespace platform
