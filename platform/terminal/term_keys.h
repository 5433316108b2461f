// SPDX-License-Identifier: BSD-2-Clause
// Turns the bytes a terminal sends into the key codes the PC's BIOS delivers, and hands the
// terminal's answers to the display's queries to term_answers.h, so they are never taken for
// keys.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pc/display.h"
#include "platform/terminal/term_answers.h"

namespace platform {

// How long a lone Esc may wait for the rest of a sequence before it counts as the Esc key.
// Kept under 50 ms so that the key is delivered within that even with a late wake-up.
constexpr int kEscTimeoutMs = 40;

class KeyDecoder {
public:
    // Feeds bytes read from the terminal at host time now_ms; complete keys are appended to
    // keys, each as the BIOS code of the PC's key (a terminal never says a key is repeated).
    void feed(const char* data, std::size_t n, std::int64_t now_ms, Keystrokes& keys);

    // Ends a sequence that has waited past the Esc timeout: a lone Esc becomes the Esc key,
    // Esc and one more byte Alt with it (but two Escs the Esc key twice); a longer unfinished
    // sequence is dropped.
    void expire(std::int64_t now_ms, Keystrokes& keys);

    // The host time at which expire has something to do, or -1 when nothing is pending.
    std::int64_t deadline() const;

    const TermReplies& replies() const { return replies_; }

    // Reads F11 as F1, for a terminal that sends Shift+F1 as F11's code (rxvt): the PC reader
    // takes Shift+F1 for F1 and has no use for F11.
    void set_f11_is_f1(bool on) { f11_is_f1_ = on; }

private:
    // What one step of decoding did: took `used` bytes (none when only its state changed),
    // or waits for more.
    struct Took {
        bool wait = false;
        std::size_t used = 0;
    };
    static constexpr Took kWait{true, 0};
    static Took took(Scanned s) { return s.complete ? Took{false, s.used} : kWait; }

    std::int64_t timeout() const;
    void decode(Keystrokes& keys, bool timed_out);
    Took skip_string_tail(std::string_view rest, bool timed_out);
    Took skip_sequence_tail(std::string_view rest);
    Took escape(std::string_view rest, bool timed_out, Keystrokes& keys);
    Took sequence(std::string_view seq, bool timed_out, Keystrokes& keys);

    std::string pending_;
    std::int64_t pending_since_ = 0;
    bool skipping_ = false;         // inside an overlong control sequence, dropped up to its end
    bool skipping_string_ = false;  // inside an overlong OSC or DCS string, dropped up to its terminator
    TermReplies replies_;
    bool f11_is_f1_ = false;
};

}  // namespace platform
