// Key sequences of xterm, rxvt, the Linux console and tmux, in their normal and application
// forms, decoded to BIOS codes.  A sequence is parsed by its grammar (CSI parameters and a
// final byte, or SS3 and a letter), so one that is unknown is still swallowed whole and
// never leaks an Esc.
#include "platform/term_keys.h"

#include "platform/cp437.h"

namespace platform {
namespace {

constexpr std::uint8_t kEsc = 0x1B;

// Scan codes of the keys the reader knows, as the BIOS gives them after a 0.
enum Scan : std::uint8_t {
    kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF7 = 65, kF8 = 66, kF9 = 67,
    kF10 = 68, kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80,
    kPgDn = 81, kIns = 82, kDel = 83, kF11 = 133, kF12 = 134,
};

// CSI n ~ (and rxvt's CSI n ^, CSI n $, CSI n @ for modified keys).
struct TildeKey {
    int number;
    std::uint8_t scan;
};
static const TildeKey kTildeKeys[] = {
    // number  scan
    {1,  kHome}, {2,  kIns},  {3,  kDel},  {4,  kEnd},  {5,  kPgUp}, {6,  kPgDn},
    {7,  kHome}, {8,  kEnd},  {11, kF1},   {12, kF2},   {13, kF3},   {14, kF4},
    {15, kF5},   {17, kF6},   {18, kF7},   {19, kF8},   {20, kF9},   {21, kF10},
    {23, kF11},  {24, kF12},
};
static_assert(sizeof kTildeKeys / sizeof kTildeKeys[0] == 20);

// The final letter of CSI and SS3 forms: cursor keys, Home/End, F1-F4.  rxvt sends the
// Ctrl forms of the cursor keys as SS3 with a lower-case letter.
struct LetterKey {
    char letter;
    std::uint8_t scan;
};
static const LetterKey kLetterKeys[] = {
    // letter  scan
    {'A', kUp},   {'B', kDown}, {'C', kRight}, {'D', kLeft},
    {'H', kHome}, {'F', kEnd},  {'P', kF1},    {'Q', kF2},
    {'R', kF3},   {'S', kF4},   {'a', kUp},    {'b', kDown},
    {'c', kRight}, {'d', kLeft},
};
static_assert(sizeof kLetterKeys / sizeof kLetterKeys[0] == 14);

// The Linux console's F1-F5: CSI [ A to CSI [ E.
static const std::uint8_t kLinuxFKeys[5] = {kF1, kF2, kF3, kF4, kF5};

// BIOS scan codes for Alt with a letter (a-z) and with a digit row key (1-9, 0).
static const std::uint8_t kAltLetters[26] = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,
};
static const std::uint8_t kAltDigits[10] = {129, 120, 121, 122, 123, 124, 125, 126, 127, 128};

void extended(std::deque<std::uint8_t>& keys, std::uint8_t scan)
{
    keys.push_back(0);
    keys.push_back(scan);
}

int letter_scan(char c)
{
    for (const LetterKey& k : kLetterKeys)
        if (k.letter == c) return k.scan;
    return -1;
}

int tilde_scan(int number)
{
    for (const TildeKey& k : kTildeKeys)
        if (k.number == number) return k.scan;
    return -1;
}

// Length of a UTF-8 sequence from its lead byte; 0 for a byte that cannot lead one.
int utf8_length(std::uint8_t b)
{
    if (b < 0x80) return 1;
    if ((b & 0xE0) == 0xC0) return 2;
    if ((b & 0xF0) == 0xE0) return 3;
    if ((b & 0xF8) == 0xF0) return 4;
    return 0;
}

// Result of looking at the start of the pending bytes.
enum class Parse { kIncomplete, kDone };

struct Step {
    Parse parse;
    std::size_t used;  // bytes consumed when done
};

// Parses one CSI sequence that starts at s[0] = ESC, s[1] = '['.
Step parse_csi(const std::string& s, std::deque<std::uint8_t>& keys)
{
    std::size_t i = 2;
    if (i < s.size() && s[i] == '[') {  // Linux console F1-F5: ESC [ [ A-E
        if (i + 1 >= s.size()) return {Parse::kIncomplete, 0};
        char c = s[i + 1];
        if (c >= 'A' && c <= 'E') extended(keys, kLinuxFKeys[c - 'A']);
        return {Parse::kDone, i + 2};
    }
    int first = -1;
    int value = -1;
    bool private_marker = false;
    for (; i < s.size(); ++i) {
        auto c = static_cast<std::uint8_t>(s[i]);
        if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : value) * 10 + (c - '0');
            if (value > 100000) value = 100000;
        } else if (c == ';' || c == ':') {
            if (first < 0) first = value < 0 ? 1 : value;
            value = -1;
        } else if (c >= 0x3C && c <= 0x3F) {
            private_marker = true;
        } else if (c >= 0x20 && c <= 0x2F) {
            // intermediate bytes: part of the sequence, nothing to decode
        } else if (c >= 0x40 && c <= 0x7E) {
            if (first < 0) first = value < 0 ? 1 : value;
            if (private_marker) return {Parse::kDone, i + 1};  // mouse reports, replies
            if (c == 'M' && i == 2) {
                // An X10 mouse report carries three raw bytes after CSI M.
                if (s.size() < 6) return {Parse::kIncomplete, 0};
                return {Parse::kDone, 6};
            }
            int scan = -1;
            if (c == '~' || c == '^' || c == '$' || c == '@')
                scan = tilde_scan(first);
            else
                scan = letter_scan(static_cast<char>(c));
            if (scan >= 0) extended(keys, static_cast<std::uint8_t>(scan));
            return {Parse::kDone, i + 1};
        } else {
            // A byte outside the CSI grammar ends the sequence here; it is dropped with it.
            return {Parse::kDone, i + 1};
        }
    }
    return {Parse::kIncomplete, 0};
}

// Parses one SS3 sequence: ESC O, optional modifier digits, a final byte.
Step parse_ss3(const std::string& s, std::deque<std::uint8_t>& keys)
{
    std::size_t i = 2;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    if (i >= s.size()) return {Parse::kIncomplete, 0};
    char c = s[i];
    if (c == 'M') {
        keys.push_back(13);  // keypad Enter in application mode
    } else {
        int scan = letter_scan(c);
        if (scan >= 0) extended(keys, static_cast<std::uint8_t>(scan));
    }
    return {Parse::kDone, i + 1};
}

// One ordinary key, starting at s[at]; returns bytes used, 0 if incomplete.
std::size_t plain_key(const std::string& s, std::size_t at, std::deque<std::uint8_t>& keys, bool alt)
{
    auto b = static_cast<std::uint8_t>(s[at]);
    int len = utf8_length(b);
    if (len == 0) return 1;  // a stray continuation byte
    if (at + static_cast<std::size_t>(len) > s.size()) return 0;
    if (len == 1) {
        if (alt) {
            if (b >= 'a' && b <= 'z') return extended(keys, kAltLetters[b - 'a']), 1;
            if (b >= 'A' && b <= 'Z') return extended(keys, kAltLetters[b - 'A']), 1;
            if (b >= '0' && b <= '9') return extended(keys, kAltDigits[b - '0']), 1;
        }
        if (b == 0x7F) b = 8;  // Backspace
        if (b == '\n') b = 13;  // some terminals send LF for Enter
        keys.push_back(b);
        return 1;
    }
    char32_t c = b & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        auto cb = static_cast<std::uint8_t>(s[at + k]);
        if ((cb & 0xC0) != 0x80) return static_cast<std::size_t>(k);  // malformed: drop it
        c = (c << 6) | (cb & 0x3F);
    }
    int code = unicode_to_cp437(c);
    if (code >= 0) keys.push_back(static_cast<std::uint8_t>(code));
    return static_cast<std::size_t>(len);
}

}  // namespace

void KeyDecoder::feed(const char* data, std::size_t n, std::int64_t now_ms, std::deque<std::uint8_t>& keys)
{
    if (pending_.empty()) pending_since_ = now_ms;
    pending_.append(data, n);
    decode(keys, false);
    if (!pending_.empty()) pending_since_ = now_ms;
}

void KeyDecoder::expire(std::int64_t now_ms, std::deque<std::uint8_t>& keys)
{
    if (!pending_.empty() && now_ms - pending_since_ >= kEscTimeoutMs) decode(keys, true);
}

std::int64_t KeyDecoder::deadline() const
{
    return pending_.empty() ? -1 : pending_since_ + kEscTimeoutMs;
}

void KeyDecoder::decode(std::deque<std::uint8_t>& keys, bool timed_out)
{
    std::size_t at = 0;
    while (at < pending_.size()) {
        std::string rest = pending_.substr(at);
        auto b = static_cast<std::uint8_t>(rest[0]);
        if (b != kEsc) {
            std::size_t used = plain_key(rest, 0, keys, false);
            if (used == 0) {
                if (!timed_out) break;
                used = rest.size();  // an unfinished UTF-8 character that never completed
            }
            at += used;
            continue;
        }
        if (rest.size() == 1) {
            if (!timed_out) break;
            keys.push_back(27);  // the Esc key itself
            at += 1;
            continue;
        }
        std::size_t skip = 1;
        char kind = rest[1];
        // Esc Esc [ or Esc Esc O: Alt with a cursor or function key; the key alone counts.
        if (kind == 0x1B && rest.size() >= 3 && (rest[2] == '[' || rest[2] == 'O')) {
            skip = 2;
            kind = rest[2];
        } else if (kind == 0x1B && rest.size() == 2 && !timed_out) {
            break;
        }
        std::string seq = rest.substr(skip - 1);
        Step step{Parse::kDone, 0};
        if (kind == '[') {
            step = parse_csi(seq, keys);
        } else if (kind == 'O') {
            step = parse_ss3(seq, keys);
        } else if (kind == 0x1B) {
            keys.push_back(27);  // Esc pressed twice
            at += 1;
            continue;
        } else {
            // Esc then a key within the timeout: Alt with that key.
            std::size_t used = plain_key(seq, 1, keys, true);
            if (used == 0) {
                if (!timed_out) break;
                at = pending_.size();
                continue;
            }
            at += skip + used;
            continue;
        }
        if (step.parse == Parse::kIncomplete) {
            if (!timed_out) break;
            at = pending_.size();  // an unfinished sequence is dropped, never taken for Esc
            continue;
        }
        at += skip - 1 + step.used;
    }
    pending_.erase(0, at);
}

}  // namespace platform
