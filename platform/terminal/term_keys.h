// SPDX-License-Identifier: BSD-2-Clause
// Turns the bytes a terminal sends into the key codes the PC's BIOS delivers, and picks out
// the terminal's answers to the display's queries so they are never taken for keys.
#pragma once

#include <cstdint>
#include <string>

#include "platform/pc/display.h"

namespace platform {

// How long a lone Esc may wait for the rest of a sequence before it counts as the Esc key.
// Kept under 50 ms so that the key is delivered within that even with a late wake-up.
constexpr int kEscTimeoutMs = 40;

// How long an answer string of the terminal's (OSC, DCS) that has begun may take to end.
constexpr int kStringTimeoutMs = 1000;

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

class KeyDecoder {
public:
    // Feeds bytes read from the terminal at host time now_ms; complete keys are appended to
    // keys, each as the BIOS code of the PC's key (a terminal never says a key is repeated).
    void feed(const char* data, std::size_t n, std::int64_t now_ms, Keystrokes& keys);

    // Ends a sequence that has waited past the Esc timeout: a lone Esc becomes the Esc key,
    // Esc and one more byte Alt with it; a longer unfinished sequence is dropped.
    void expire(std::int64_t now_ms, Keystrokes& keys);

    // The host time at which expire has something to do, or -1 when nothing is pending.
    std::int64_t deadline() const;

    const TermReplies& replies() const { return replies_; }

private:
    std::int64_t timeout() const;
    void decode(Keystrokes& keys, bool timed_out);

    std::string pending_;
    std::int64_t pending_since_ = 0;
    bool skipping_ = false;         // inside an overlong control sequence, dropped up to its end
    bool skipping_string_ = false;  // inside an overlong OSC or DCS string, dropped up to its terminator
    TermReplies replies_;
};

}  // namespace platform
