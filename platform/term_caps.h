// What the terminal can show, judged at start from the environment and from the terminal's
// answers to two queries.
#pragma once

#include "platform/term_keys.h"
#include "platform/term_render.h"

namespace platform {

// The colour mode for a terminal named by TERM and COLORTERM (either may be null): 24-bit
// where the terminal says so or is known for it, 16 on the Linux console and other basic
// terminals, 256 otherwise.
ColourMode colour_mode_for(const char* term, const char* colorterm);

// Whether the terminal named by TERM keeps an alternate screen to show full-screen programs
// on; the Linux and BSD consoles do not.
bool has_alternate_screen(const char* term);

// Asks whether private mode 2026 (synchronized output) is known, then for the primary
// device attributes, which every terminal answers: that answer ends the wait for the first.
constexpr char kCapabilityQuery[] = "\x1b[?2026$p\x1b[c";

// How long the display waits at start for the answers.
constexpr int kQueryTimeoutMs = 200;

// Whether the answers say frames can be wrapped in synchronized updates.
bool sync_output_supported(const TermReplies& replies);

}  // namespace platform
