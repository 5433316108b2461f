// SPDX-License-Identifier: BSD-2-Clause
// Key sequences of xterm, rxvt, the Linux console and tmux, in their normal and application
// forms, decoded to BIOS codes.  A sequence is parsed by its grammar (CSI parameters,
// intermediates and a final byte, or SS3 and a letter), so one that is unknown is still
// swallowed whole and never leaks an Esc; only a lone Esc that stood through the timeout is
// the Esc key.
#include "platform/terminal/term_keys.h"

#include <string_view>
#include <vector>

#include "platform/pc/bios_keys.h"
#include "platform/pc/cp437.h"
#include "platform/pc/utf8.h"

namespace platform {
namespace {

constexpr char kEsc = 0x1B;

// A key of the BIOS table, found by name as this file is compiled.
consteval const BiosKey* key(std::string_view name)
{
    int i = bios_key_index(name);
    if (i < 0) throw "no such key in the BIOS table";
    return &kBiosKeys[i];
}

constexpr const BiosKey* kEscKey = key("Esc");
constexpr const BiosKey* kF1Key = key("F1");
constexpr const BiosKey* kBackspaceKey = key("Backspace");
constexpr const BiosKey* kTabKey = key("Tab");
constexpr const BiosKey* kTwoKey = key("2");  // Ctrl+2 is Ctrl+@

// CSI n ~ (vt220 and xterm), and rxvt's CSI n $, CSI n ^, CSI n @ for Shift, Ctrl, both.
struct NumberKey {
    int number;
    const BiosKey* key;
};
static constexpr NumberKey kNumberKeys[] = {
    // number key                number key               number key
    {1, key("Home")}, {2, key("Ins")},  {3, key("Del")},  {4, key("End")},  {5, key("PgUp")},
    {6, key("PgDn")}, {7, key("Home")}, {8, key("End")},  {11, key("F1")},  {12, key("F2")},
    {13, key("F3")},  {14, key("F4")},  {15, key("F5")},  {17, key("F6")},  {18, key("F7")},
    {19, key("F8")},  {20, key("F9")},  {21, key("F10")}, {23, key("F11")}, {24, key("F12")},
};
static_assert(sizeof kNumberKeys / sizeof kNumberKeys[0] == 20);

// The final letter of CSI and SS3 forms.  Lower-case cursor letters are rxvt's: with CSI
// they are Shift and the cursor key, with SS3 Ctrl and the cursor key.
struct LetterKey {
    char letter;
    bool csi;  // as CSI letter
    bool ss3;  // as SS3 letter
    const BiosKey* key;
    int rxvt_modifier;  // xterm-style modifier parameter implied by the letter, 1 none;
                        // 0: the Shift code whatever else is held (CSI Z is Shift+Tab)
};
static constexpr LetterKey kLetterKeys[] = {
    // letter csi    ss3    key            modifier
    {'A', true, true, key("Up"), 1},    {'B', true, true, key("Down"), 1},
    {'C', true, true, key("Right"), 1}, {'D', true, true, key("Left"), 1},
    {'H', true, true, key("Home"), 1},  {'F', true, true, key("End"), 1},
    {'P', true, true, key("F1"), 1},    {'Q', true, true, key("F2"), 1},
    {'R', true, true, key("F3"), 1},    {'S', true, true, key("F4"), 1},
    {'Z', true, false, kTabKey, 0},     {'a', true, false, key("Up"), 2},
    {'b', true, false, key("Down"), 2}, {'c', true, false, key("Right"), 2},
    {'d', true, false, key("Left"), 2}, {'a', false, true, key("Up"), 5},
    {'b', false, true, key("Down"), 5}, {'c', false, true, key("Right"), 5},
    {'d', false, true, key("Left"), 5},
};
static_assert(sizeof kLetterKeys / sizeof kLetterKeys[0] == 19);

// The keypad in application mode (SS3 and a letter) gives its characters, as the PC's
// keypad does with Num Lock on.
struct KeypadKey {
    char letter;
    std::uint8_t code;
};
static const KeypadKey kKeypadKeys[] = {
    // letter code       letter code
    {'M', 13},  {'X', '='}, {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'},
    {'n', '.'}, {'o', '/'}, {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'},
    {'t', '4'}, {'u', '5'}, {'v', '6'}, {'w', '7'}, {'x', '8'}, {'y', '9'},
};
static_assert(sizeof kKeypadKeys / sizeof kKeypadKeys[0] == 18);

// The Linux console's F1-F5: CSI [ A to CSI [ E.
static constexpr const BiosKey* kLinuxFKeys[] = {key("F1"), key("F2"), key("F3"), key("F4"), key("F5")};
static_assert(sizeof kLinuxFKeys / sizeof kLinuxFKeys[0] == 5);

// A control sequence longer than this is no key; the rest of it is dropped as it arrives.
constexpr std::size_t kMaxSequence = 64;

// Appends a key; 0, the BIOS giving nothing for it, is no key.
void emit(Keystrokes& keys, BiosCode code)
{
    if (code != 0) keys.push_back({code});
}

// The BIOS code of a key with an xterm modifier parameter (1 + Shift 1, Alt 2, Ctrl 4, Meta 8).
void bios_key(const BiosKey* key, int modifier, bool alt, Keystrokes& keys)
{
    int bits = modifier > 1 ? modifier - 1 : 0;
    // Shift+F1 and Ctrl+F1 are read as F1 itself: the second key for the backdrop, since VTE
    // terminals (GNOME Terminal, xfce4-terminal) keep plain F1 for their help.
    bool second_f1 = key == kF1Key && !alt && !(bits & (2 | 8));
    emit(keys, bios_code(*key, (bits & 1) && !second_f1, (bits & 4) && !second_f1, alt || (bits & (2 | 8))));
}

void letter_key(const LetterKey& k, int modifier, bool alt, Keystrokes& keys)
{
    if (k.rxvt_modifier == 0)
        emit(keys, k.key->shift);
    else
        bios_key(k.key, k.rxvt_modifier > 1 ? k.rxvt_modifier : modifier, alt, keys);
}

enum class Step { kIncomplete, kDone };

struct Parsed {
    Step step;
    std::size_t used;
};

// One character key (not Esc-led) at the start of s: ASCII and control bytes as the PC
// gives them, UTF-8 as its CP437 code.  With alt, the BIOS Alt code where there is one.
Parsed char_key(std::string_view s, bool alt, bool timed_out, Keystrokes& keys)
{
    auto b = static_cast<std::uint8_t>(s[0]);
    Utf8Char u = utf8_decode(s);
    if (b < 0x80) {
        // The terminal's Backspace sends DEL.  ^H stays a character of its own, with Alt too.
        const BiosKey* k = b == 0x7F ? kBackspaceKey : nullptr;
        if (alt) {
            std::uint8_t lower = (b >= 'A' && b <= 'Z') ? static_cast<std::uint8_t>(b - 'A' + 'a') : b;
            if (!k && b != 0x08) k = bios_key_by_code(lower);
            if (k && k->alt) return emit(keys, k->alt), Parsed{Step::kDone, 1};
        }
        if (k)
            emit(keys, k->plain);
        else if (b == 0x00)
            emit(keys, kTwoKey->ctrl);  // Ctrl+@: the BIOS gives 0 and then 3
        else
            emit(keys, b);
        return {Step::kDone, 1};
    }
    // A character cut short waits for the rest, until the timeout; what is no character (a
    // stray byte, a malformed or overlong sequence, a surrogate) is dropped.
    if (u.status == Utf8Char::kIncomplete && !timed_out) return {Step::kIncomplete, 0};
    if (u.status != Utf8Char::kOk) return {Step::kDone, u.length};
    int code = unicode_to_cp437(u.code);
    // A character whose code page position is a control code would act as that key (the
    // arrow at 1Bh as Esc): such characters give nothing.
    if (code >= 0x20 && code != 0x7F) emit(keys, static_cast<BiosCode>(code));
    return {Step::kDone, u.length};
}

// One CSI sequence at s (s[0] = ESC, s[1] = '[').
Parsed csi_key(std::string_view s, bool alt, TermReplies& replies, Keystrokes& keys)
{
    std::size_t i = 2;
    if (s.size() <= i) return {Step::kIncomplete, 0};
    if (s[i] == '[') {  // the Linux console's F1-F5
        if (s.size() <= i + 1) return {Step::kIncomplete, 0};
        char c = s[i + 1];
        if (c >= 'A' && c <= 'E') bios_key(kLinuxFKeys[c - 'A'], 1, alt, keys);
        if (c == kEsc) return {Step::kDone, i + 1};
        return {Step::kDone, i + 2};
    }
    if (s[i] == 'M') {  // an X10 mouse report: three raw bytes follow
        if (s.size() < i + 4) return {Step::kIncomplete, 0};
        return {Step::kDone, i + 4};
    }
    int params[4] = {-1, -1, -1, -1};
    int count = 0;
    char marker = 0;
    bool dollar = false, other_intermediate = false;
    for (; i < s.size(); ++i) {
        auto c = static_cast<std::uint8_t>(s[i]);
        if (c >= '0' && c <= '9') {
            if (count == 0) count = 1;
            int& p = params[count - 1 < 4 ? count - 1 : 3];
            p = (p < 0 ? 0 : p) * 10 + (c - '0');
            if (p > 99999) p = 99999;
        } else if (c == ';' || c == ':') {
            if (count == 0) count = 1;
            ++count;
        } else if (c >= 0x3C && c <= 0x3F) {
            if (i == 2) marker = static_cast<char>(c);
        } else if (c == '$' && marker == 0) {
            // rxvt's Shift form ends in $, where other sequences carry it as an intermediate.
            int n = params[0] < 0 ? 1 : params[0];
            for (const NumberKey& k : kNumberKeys)
                if (k.number == n) bios_key(k.key, 2, alt, keys);
            return {Step::kDone, i + 1};
        } else if (c >= 0x20 && c <= 0x2F) {
            if (c == '$')
                dollar = true;
            else
                other_intermediate = true;
        } else if (c >= 0x40 && c <= 0x7E) {
            char final_byte = static_cast<char>(c);
            int first = params[0] < 0 ? 1 : params[0];
            int modifier = count >= 2 && params[1] > 0 ? params[1] : 1;
            // An answer of the terminal's right after a lone Esc: that Esc was the key.
            bool reply = marker == '?' || (final_byte == 'n' && marker == 0);
            if (reply && alt) emit(keys, kEscKey->plain);
            if (marker == '?') {
                if (final_byte == 'c' && !dollar && !replies.device_attributes) {
                    replies.device_attributes = true;
                    replies.device_class = params[0];
                }
                if (final_byte == 'y' && dollar && first == 2026)
                    replies.sync_mode = params[1] < 0 ? 0 : params[1];
                return {Step::kDone, i + 1};
            }
            if (marker != 0 || dollar || other_intermediate) return {Step::kDone, i + 1};  // mouse, reports
            if (final_byte == 'n') {
                if (count == 1 && params[0] == 0) ++replies.status_reports;
                return {Step::kDone, i + 1};
            }
            if (final_byte == '~' || final_byte == '^' || final_byte == '@') {
                if (final_byte == '^') modifier = 5;
                if (final_byte == '@') modifier = 6;
                for (const NumberKey& k : kNumberKeys)
                    if (k.number == first) bios_key(k.key, modifier, alt, keys);
                return {Step::kDone, i + 1};
            }
            // xterm puts a modifier after a 1; any other number makes it no key (a cursor
            // position report looks the same).
            if (first != 1 || modifier > 16) return {Step::kDone, i + 1};
            for (const LetterKey& k : kLetterKeys)
                if (k.csi && k.letter == final_byte) letter_key(k, modifier, alt, keys);
            return {Step::kDone, i + 1};
        } else {
            // Not part of a control sequence: the sequence was cut short.  It is dropped, and
            // the byte is read again on its own.
            return {Step::kDone, i};
        }
    }
    return {Step::kIncomplete, 0};
}

// One SS3 sequence at s (s[0] = ESC, s[1] = 'O'): optional modifier digits, a final byte.
Parsed ss3_key(std::string_view s, bool alt, Keystrokes& keys)
{
    std::size_t i = 2;
    int modifier = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        modifier = modifier * 10 + (s[i] - '0');
        if (modifier > 99) modifier = 99;
        ++i;
    }
    if (i >= s.size()) return {Step::kIncomplete, 0};
    auto c = static_cast<std::uint8_t>(s[i]);
    if (c < 0x40 || c > 0x7E) return {Step::kDone, i};  // cut short: dropped, the byte read again
    for (const KeypadKey& k : kKeypadKeys)
        if (k.letter == static_cast<char>(c)) {
            emit(keys, k.code);
            return {Step::kDone, i + 1};
        }
    for (const LetterKey& k : kLetterKeys)
        if (k.ss3 && k.letter == static_cast<char>(c)) letter_key(k, modifier > 0 ? modifier : 1, alt, keys);
    return {Step::kDone, i + 1};
}

// An OSC or DCS string longer than this is no answer of the terminal's to the display.
constexpr std::size_t kMaxString = 512;

// A DECRQSS answer for SGR, "1$r" and the parameters: whether the 24-bit background set
// before came back as it was sent, in either the semicolon or the colon form.
int direct_colour_answer(std::string_view sgr)
{
    std::vector<int> v;
    int cur = -1;
    for (char c : sgr) {
        if (c >= '0' && c <= '9') {
            cur = (cur < 0 ? 0 : cur) * 10 + (c - '0');
            if (cur > 99999) cur = 99999;
        } else if (c == ';' || c == ':') {
            v.push_back(cur);
            cur = -1;
        } else {
            break;
        }
    }
    v.push_back(cur);
    for (std::size_t i = 0; i + 4 < v.size(); ++i) {
        if (v[i] != 48 || v[i + 1] != 2) continue;
        auto rgb_at = [&](std::size_t k) {
            return k + 2 < v.size() && v[k] == kProbeColour[0] && v[k + 1] == kProbeColour[1] &&
                   v[k + 2] == kProbeColour[2];
        };
        // 48:2::r:g:b and 48:2:0:r:g:b carry a colour space before the components.
        if (rgb_at(i + 2) || ((v[i + 2] == -1 || v[i + 2] == 0) && rgb_at(i + 3))) return 1;
    }
    return 0;
}

// A colour as OSC 4 gives it back, kept to be sent again when the display ends: only the
// plain forms (rgb:, rgbi:, #), nothing that could act as a control.
bool plain_colour_spec(std::string_view spec)
{
    if (spec.empty() || spec.size() > 40 || spec == "?") return false;
    for (char c : spec)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ':' ||
              c == '/' || c == '#' || c == '.'))
            return false;
    return true;
}

// What an OSC or DCS string (without its introducer and terminator) answers.
void string_reply(char kind, std::string_view body, TermReplies& replies)
{
    if (kind == ']') {
        // 4;index;colour
        if (body.substr(0, 2) != "4;") return;
        std::size_t semi = body.find(';', 2);
        if (semi == std::string_view::npos || semi == 2 || semi > 4) return;
        int index = 0;
        for (char c : body.substr(2, semi - 2)) {
            if (c < '0' || c > '9') return;
            index = index * 10 + (c - '0');
        }
        std::string_view spec = body.substr(semi + 1);
        if (index >= 16 || !plain_colour_spec(spec)) return;
        if (replies.palette[index].empty()) ++replies.palette_answers;
        replies.palette[index] = std::string(spec);
        return;
    }
    if (body.substr(0, 3) == "1$r" && body.size() > 3 && body.back() == 'm')
        replies.direct_colour = direct_colour_answer(body.substr(3));
    else if (body.substr(0, 9) == "1+r524742")  // "RGB" in hex, known
        replies.rgb_capability = true;
}

// One OSC (ESC ]) or DCS (ESC P) string at s: up to BEL or ESC \ (OSC), ESC \ (DCS).
Parsed string_sequence(std::string_view s, TermReplies& replies, bool& overlong)
{
    char kind = s[1];
    for (std::size_t i = 2; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\a' && kind == ']') {
            string_reply(kind, s.substr(2, i - 2), replies);
            return {Step::kDone, i + 1};
        }
        if (c != kEsc) continue;
        if (i + 1 >= s.size()) return {Step::kIncomplete, 0};
        // ESC \ ends it; rxvt-unicode ends its answers with a lone ESC, before the next one's.
        if (s[i + 1] == '\\' || s[i + 1] == kEsc) {
            string_reply(kind, s.substr(2, i - 2), replies);
            return {Step::kDone, s[i + 1] == kEsc ? i + 1 : i + 2};
        }
        return {Step::kDone, i};  // cut short by another sequence: dropped
    }
    overlong = s.size() > kMaxString;
    return {Step::kIncomplete, 0};
}

// Alt with a lone Esc-led byte that never grew into a sequence: ESC [ is Alt+[, ESC O Alt+O.
void alt_at_timeout(char c, Keystrokes& keys) { char_key(std::string_view(&c, 1), true, true, keys); }

}  // namespace

void KeyDecoder::feed(const char* data, std::size_t n, std::int64_t now_ms, Keystrokes& keys)
{
    pending_.append(data, n);
    pending_since_ = now_ms;
    decode(keys, false);
}

// An answer string that has begun may come in pieces over a slow link: it is given longer
// than a key sequence before what has come is dropped.
std::int64_t KeyDecoder::timeout() const
{
    bool string = pending_.size() > 2 && pending_[0] == kEsc && (pending_[1] == ']' || pending_[1] == 'P');
    return string ? kStringTimeoutMs : kEscTimeoutMs;
}

void KeyDecoder::expire(std::int64_t now_ms, Keystrokes& keys)
{
    if (!pending_.empty() && now_ms - pending_since_ >= timeout()) decode(keys, true);
}

std::int64_t KeyDecoder::deadline() const { return pending_.empty() ? -1 : pending_since_ + timeout(); }

void KeyDecoder::decode(Keystrokes& keys, bool timed_out)
{
    std::string_view s(pending_);
    std::size_t at = 0;
    while (at < s.size()) {
        std::string_view rest = s.substr(at);
        if (skipping_string_) {
            // The tail of an overlong string: dropped up to its terminator.
            char c = rest[0];
            if (c == '\a') {
                skipping_string_ = false;
                ++at;
            } else if (c == kEsc) {
                if (rest.size() < 2) {
                    // Perhaps the start of the terminator: it waits for the next byte, but not
                    // past the timeout, when it goes with the string.
                    if (!timed_out) break;
                    skipping_string_ = false;
                    ++at;
                    continue;
                }
                skipping_string_ = false;
                if (rest[1] == '\\') at += 2;
            } else {
                ++at;
            }
            continue;
        }
        if (skipping_) {
            // The tail of an overlong sequence: dropped up to its final byte.
            auto c = static_cast<std::uint8_t>(rest[0]);
            if (c == static_cast<std::uint8_t>(kEsc)) {
                skipping_ = false;
                continue;
            }
            ++at;
            if (c >= 0x40 && c <= 0x7E) skipping_ = false;
            continue;
        }
        if (rest[0] != kEsc) {
            Parsed p = char_key(rest, false, timed_out, keys);
            if (p.step == Step::kIncomplete) break;
            at += p.used;
            continue;
        }
        if (rest.size() == 1) {
            if (!timed_out) break;
            emit(keys, kEscKey->plain);  // the Esc key itself
            at += 1;
            continue;
        }
        // Esc before a sequence or a key is Alt with it.
        bool alt = false;
        std::string_view seq = rest;
        if (rest[1] == kEsc) {
            if (rest.size() == 2) {
                if (!timed_out) break;
                emit(keys, kEscKey->alt);
                at += 2;
                continue;
            }
            if (rest[2] == '[' || rest[2] == 'O') {
                alt = true;
                seq = rest.substr(1);
            } else if (rest[2] == ']' || rest[2] == 'P') {
                // An Esc before an answer string: the key, or the end of a string before it
                // in a form not known.  Taken for neither, as a stray Esc key would end the
                // reader's screen.
                at += 1;
                continue;
            } else {
                emit(keys, kEscKey->alt);
                at += 2;
                continue;
            }
        }
        char kind = seq[1];
        Parsed p{Step::kDone, 0};
        if (kind == '[') {
            p = csi_key(seq, alt, replies_, keys);
        } else if (kind == 'O') {
            p = ss3_key(seq, alt, keys);
        } else if ((kind == ']' || kind == 'P') && !alt) {
            // The terminal's answers to OSC and DCS queries.
            bool overlong = false;
            p = string_sequence(seq, replies_, overlong);
            if (overlong) {
                skipping_string_ = true;
                at += seq.size();
                continue;
            }
        } else {
            p = char_key(seq.substr(1), true, timed_out, keys);
            if (p.step == Step::kDone) p.used += 1;
        }
        if (p.step == Step::kIncomplete) {
            if (seq.size() > kMaxSequence && kind != ']' && kind != 'P') {
                // No key is this long: drop what has come and the rest as it arrives.
                skipping_ = true;
                at += seq.size() + (alt ? 1 : 0);
                continue;
            }
            if (!timed_out) break;
            if (seq.size() == 2 && !alt) alt_at_timeout(kind, keys);
            at = s.size();  // an unfinished sequence is dropped, never taken for Esc
            continue;
        }
        at += p.used + (alt ? 1 : 0);
    }
    pending_.erase(0, at);
}

}  // namespace platform
