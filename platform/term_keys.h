// Turns the bytes a terminal sends into the key codes the PC's BIOS delivers, and picks out
// the terminal's answers to the display's queries so they are never taken for keys.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace platform {

// How long a lone Esc may wait for the rest of a sequence before it counts as the Esc key.
// Kept under 50 ms so that the key is delivered within that even with a late wake-up.
constexpr int kEscTimeoutMs = 40;

// Answers the terminal gave to the display's queries.
struct TermReplies {
    bool device_attributes = false;  // a primary device attributes report (CSI ? ... c)
    int sync_mode = -1;              // DECRQM state of private mode 2026, -1 before any reply
};

class KeyDecoder {
public:
    // Feeds bytes read from the terminal at host time now_ms; complete keys are appended to
    // keys as DOS codes (one byte, or 0 and a scan code).
    void feed(const char* data, std::size_t n, std::int64_t now_ms, std::deque<std::uint8_t>& keys);

    // Ends a sequence that has waited past the Esc timeout: a lone Esc becomes the Esc key,
    // Esc and one more byte Alt with it; a longer unfinished sequence is dropped.
    void expire(std::int64_t now_ms, std::deque<std::uint8_t>& keys);

    // The host time at which expire has something to do, or -1 when nothing is pending.
    std::int64_t deadline() const;

    const TermReplies& replies() const { return replies_; }

private:
    void decode(std::deque<std::uint8_t>& keys, bool timed_out);

    std::string pending_;
    std::int64_t pending_since_ = 0;
    bool skipping_ = false;  // inside an overlong control sequence, dropped up to its end
    TermReplies replies_;
};

}  // namespace platform
