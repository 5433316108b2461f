// Turns the bytes a terminal sends for keys into the codes the PC's BIOS delivers.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace platform {

// How long a lone Esc may wait for the rest of a sequence before it counts as the Esc key.
constexpr int kEscTimeoutMs = 50;

class KeyDecoder {
public:
    // Feeds bytes read from the terminal at host time now_ms; complete keys are appended to
    // keys as DOS codes (one byte, or 0 and a scan code).
    void feed(const char* data, std::size_t n, std::int64_t now_ms, std::deque<std::uint8_t>& keys);

    // Ends a sequence that has waited past the Esc timeout: a lone Esc becomes the Esc key;
    // an unfinished sequence is dropped.
    void expire(std::int64_t now_ms, std::deque<std::uint8_t>& keys);

    // The host time at which expire has something to do, or -1 when nothing is pending.
    std::int64_t deadline() const;

private:
    void decode(std::deque<std::uint8_t>& keys, bool timed_out);
    std::string pending_;
    std::int64_t pending_since_ = 0;
};

}  // namespace platform
