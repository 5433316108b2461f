// SPDX-License-Identifier: BSD-2-Clause
// The terminal's answers to the display's queries, picked out of what the terminal sends so
// that they are never taken for keys: the device attributes, a mode's state (DECRQM), status
// reports, a setting read back (DECRQSS), a capability (XTGETTCAP) and palette colours (OSC 4).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// How long an answer string of the terminal's (OSC, DCS) that has begun may take to end.
constexpr int kStringTimeoutMs = 1000;

// An OSC or DCS string longer than this is no answer of the terminal's to the display.
constexpr std::size_t kMaxString = 512;

// The 24-bit background the display asks the terminal to read back (DECRQSS): a colour that
// a 256-colour terminal cannot hold exactly.
constexpr int kProbeColour[3] = {1, 2, 3};

// Answers the terminal gave to the display's queries.
struct TermReplies {
    bool device_attributes = false;  // a primary device attributes report (CSI ? ... c)
    int device_class = -1;   // its first parameter: 6 for the Linux console, 62 and up for VT220s and later
    int sync_mode = -1;      // DECRQM state of private mode 2026, -1 before any reply
    int status_reports = 0;  // "terminal OK" answers to a status query (CSI 0 n), counted
    int direct_colour = -1;  // DECRQSS of a 24-bit SGR: 1 it came back exact, 0 changed, -1 no answer
    bool rgb_capability = false;  // XTGETTCAP: the terminal's description has RGB
    std::string palette[16];      // OSC 4: each colour as the terminal gave it (rgb:...), empty until then
    int palette_answers = 0;      // how many of the 16 have been answered
};

// How much of the bytes at hand one sequence from the terminal took: complete, or not yet.
struct Scanned {
    bool complete;
    std::size_t used;  // when complete
};

// A control sequence (CSI) taken apart: a private marker (< = > ?) before the parameters, up
// to four numeric parameters (-1 where one is left out), intermediates, the final byte.
struct ControlSequence {
    char marker = 0;
    int params[4] = {-1, -1, -1, -1};
    int count = 0;  // parameters given, empty ones included
    bool dollar = false;
    bool other_intermediate = false;
    char final_byte = 0;
};

// Records what a control sequence answers: the device attributes (CSI ? ... c), the state of
// synchronized output (CSI ? 2026 ; n $ y), a status report (CSI 0 n).  True when it is an
// answer of the terminal's, never a key.
bool control_answer(const ControlSequence& c, TermReplies& replies);

// One OSC (ESC ]) or DCS (ESC P) string at the start of s, up to its terminator (ST, that
// is ESC and a backslash; BEL too for OSC); what it answers is recorded.  Not complete while
// its end has not come, and overlong once more than kMaxString bytes have come without it.
Scanned string_answer(std::string_view s, TermReplies& replies, bool& overlong);

}  // namespace platform
