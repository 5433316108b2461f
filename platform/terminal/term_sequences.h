// SPDX-License-Identifier: BSD-2-Clause
// The terminal's sequences, each spelled once: the pieces (ESC, CSI, OSC, DCS, ST) and the
// sequences the display sends, built from them as this file is compiled.  The sequences with
// parameters (cursor moves, SGR colours, the scrolling region, palette entries) start with
// one of these and add their numbers where they are written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::seq {

// A string of N bytes made at compile time; it reads as a std::string_view, and data() ends
// with a NUL for the calls that take a C string.
template <std::size_t N>
struct Bytes {
    char chars[N + 1] = {};
    constexpr const char* data() const { return chars; }
    static constexpr std::size_t size() { return N; }
    constexpr operator std::string_view() const { return {chars, N}; }
};

template <std::size_t M>
constexpr Bytes<M - 1> bytes(const char (&literal)[M])
{
    Bytes<M - 1> b;
    for (std::size_t i = 0; i + 1 < M; ++i) b.chars[i] = literal[i];
    return b;
}

template <std::size_t N>
constexpr const Bytes<N>& bytes(const Bytes<N>& b)
{
    return b;
}

template <std::size_t... N>
constexpr Bytes<(N + ...)> join_bytes(const Bytes<N>&... parts)
{
    Bytes<(N + ...)> out;
    std::size_t at = 0;
    auto add = [&](const auto& part) {
        for (std::size_t i = 0; i < part.size(); ++i) out.chars[at++] = part.chars[i];
    };
    (add(parts), ...);
    return out;
}

// The parts, literals or Bytes, one after the other.
template <typename... Parts>
constexpr auto join(const Parts&... parts)
{
    return join_bytes(bytes(parts)...);
}

constexpr std::size_t decimal_digits(int v) { return v < 10 ? 1 : 1 + decimal_digits(v / 10); }

// A number's decimal digits (0 or more).
template <int V>
constexpr Bytes<decimal_digits(V)> decimal()
{
    Bytes<decimal_digits(V)> b;
    int v = V;
    for (std::size_t i = b.size(); i-- > 0; v /= 10) b.chars[i] = static_cast<char>('0' + v % 10);
    return b;
}

// The pieces.
inline constexpr auto kEscape = bytes("\x1b");
inline constexpr char kEsc = kEscape.chars[0];
inline constexpr auto kCsi = join(kEscape, "[");  // control sequence introducer
inline constexpr auto kOsc = join(kEscape, "]");  // operating system command
inline constexpr auto kDcs = join(kEscape, "P");  // device control string
inline constexpr auto kSt = join(kEscape, "\\");  // string terminator (of OSC and DCS)

// The private modes the display sets (DECSET, h) and resets (DECRST, l).
inline constexpr int kCursorMode = 25;       // the cursor shown
inline constexpr int kAltScreenMode = 1049;  // the alternate screen, the cursor saved
inline constexpr int kSyncMode = 2026;       // synchronized output: an update shown whole

template <int Mode>
inline constexpr auto kModeSet = join(kCsi, "?", decimal<Mode>(), "h");
template <int Mode>
inline constexpr auto kModeReset = join(kCsi, "?", decimal<Mode>(), "l");

inline constexpr auto kCursorShow = kModeSet<kCursorMode>;
inline constexpr auto kCursorHide = kModeReset<kCursorMode>;
inline constexpr auto kAltScreenEnter = kModeSet<kAltScreenMode>;
inline constexpr auto kAltScreenLeave = kModeReset<kAltScreenMode>;
inline constexpr auto kSyncBegin = kModeSet<kSyncMode>;
inline constexpr auto kSyncEnd = kModeReset<kSyncMode>;
// DECRQM: whether the terminal knows synchronized output (answered CSI ? 2026 ; n $ y).
inline constexpr auto kSyncQuery = join(kCsi, "?", decimal<kSyncMode>(), "$p");

// The screen.
inline constexpr auto kPenReset = join(kCsi, "0m");          // SGR 0: default colours, no attributes
inline constexpr auto kPenResetThen = join(kCsi, "0;");      // SGR 0 and more parameters to come
inline constexpr auto kClearScreen = join(kCsi, "2J");       // in the current background
inline constexpr auto kEraseRowEnd = join(kCsi, "K");        // EL: the cursor's cell to the row's end
inline constexpr auto kEraseBelow = join(kCsi, "J");         // ED: the cursor's cell to the screen's end
inline constexpr auto kCursorHome = join(kCsi, "H");         // the top left cell
inline constexpr auto kScrollRegionReset = join(kCsi, "r");  // the whole screen; the cursor home
inline constexpr auto kReverseIndex = join(kEscape, "M");    // up a row, scrolling down at the top

// Questions to the terminal.
inline constexpr auto kStatusQuery = join(kCsi, "5n");              // DSR: "are you OK?", answered CSI 0 n
inline constexpr auto kDeviceAttributes = join(kCsi, "c");          // DA1: answered by every terminal
inline constexpr auto kPenQuery = join(kDcs, "$qm", kSt);           // DECRQSS of SGR: the pen as set
inline constexpr auto kRgbName = bytes("524742");                   // "RGB" in hex, as XTGETTCAP names it
inline constexpr auto kRgbQuery = join(kDcs, "+q", kRgbName, kSt);  // XTGETTCAP: 24-bit colour

// The palette: OSC 4 ; index ; colour (or ?) ST sets (or asks) an entry, OSC 104 ST gives all
// back; the Linux console's own: OSC P, the index in hex and rrggbb, and OSC R to reset.
inline constexpr auto kPaletteEntry = join(kOsc, "4;");
inline constexpr auto kPaletteReset = join(kOsc, "104", kSt);
inline constexpr auto kLinuxPaletteEntry = join(kOsc, "P");
inline constexpr auto kLinuxPaletteReset = join(kOsc, "R");

// Synchronized output: the bytes written from `start` on form one update, which the terminal
// shows whole.
inline void enclose_in_update(std::string& out, std::size_t start)
{
    out.insert(start, std::string_view(kSyncBegin));
    out += kSyncEnd;
}

}  // namespace platform::seq
