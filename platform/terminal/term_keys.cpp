// SPDX-License-Identifier: BSD-2-Clause
// Key sequences of xterm, rxvt, the Linux console and tmux, in their normal and application
// forms, decoded to BIOS codes.  A sequence is parsed by its grammar (CSI parameters,
// intermediates and a final byte, or SS3 and a letter), so one that is unknown is still
// swallowed whole and never leaks an Esc; only a lone Esc that stood through the timeout is
// the Esc key.
#include "platform/terminal/term_keys.h"

#include <string_view>

#include "platform/pc/bios_keys.h"
#include "platform/pc/cp437.h"
#include "platform/pc/utf8.h"
#include "platform/terminal/term_sequences.h"

namespace platform {
namespace {

using seq::kEsc;

// A key of the BIOS table, found by name as this file is compiled.
consteval const BiosKey* key(std::string_view name)
{
    int i = bios_key_index(name);
    if (i < 0) throw "no such key in the BIOS table";
    return &kBiosKeys[i];
}

constexpr const BiosKey* kEscKey = key("Esc");
constexpr const BiosKey* kF1Key = key("F1");
constexpr const BiosKey* kF11Key = key("F11");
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
void bios_key(const BiosKey* key, int modifier, Keystrokes& keys)
{
    int bits = modifier > 1 ? modifier - 1 : 0;
    bool alt = bits & (2 | 8);
    // Shift+F1 and Ctrl+F1 are read as F1 itself: the second key for the backdrop, since VTE
    // terminals (GNOME Terminal, xfce4-terminal) keep plain F1 for their help.
    bool second_f1 = key == kF1Key && !alt;
    emit(keys, bios_code(*key, (bits & 1) && !second_f1, (bits & 4) && !second_f1, alt));
}

void letter_key(const LetterKey& k, int modifier, Keystrokes& keys)
{
    if (k.rxvt_modifier == 0)
        emit(keys, k.key->shift);
    else
        bios_key(k.key, k.rxvt_modifier > 1 ? k.rxvt_modifier : modifier, keys);
}

// One character key (not Esc-led) at the start of s: ASCII and control bytes as the PC
// gives them, UTF-8 as its CP437 code.  With alt, the BIOS Alt code where there is one.
Scanned char_key(std::string_view s, bool alt, bool timed_out, Keystrokes& keys)
{
    auto b = static_cast<std::uint8_t>(s[0]);
    Utf8Char u = utf8_decode(s);
    if (b < 0x80) {
        // The terminal's Backspace sends DEL.  ^H stays a character of its own, with Alt too.
        const BiosKey* k = b == 0x7F ? kBackspaceKey : nullptr;
        if (alt) {
            std::uint8_t lower = (b >= 'A' && b <= 'Z') ? static_cast<std::uint8_t>(b - 'A' + 'a') : b;
            if (!k && b != 0x08) k = bios_key_by_code(lower);
            if (k && k->alt) return emit(keys, k->alt), Scanned{true, 1};
        }
        if (k)
            emit(keys, k->plain);
        else if (b == 0x00)
            emit(keys, kTwoKey->ctrl);  // Ctrl+@: the BIOS gives 0 and then 3
        else
            emit(keys, b);
        return {true, 1};
    }
    // A character cut short waits for the rest, until the timeout; what is no character (a
    // stray byte, a malformed or overlong sequence, a surrogate) is dropped.
    if (u.status == Utf8Char::kIncomplete && !timed_out) return {false, 0};
    if (u.status != Utf8Char::kOk) return {true, u.length};
    int code = unicode_to_cp437(u.code);
    // A character whose code page position is a control code would act as that key (the
    // arrow at 1Bh as Esc): such characters give nothing.
    if (code >= 0x20 && code != 0x7F) emit(keys, static_cast<BiosCode>(code));
    return {true, u.length};
}

// The parts of a control sequence at s (s[0] = ESC, s[1] = '['), by its grammar: numeric
// parameters, a private marker, intermediates and a final byte.  rxvt's Shift form ends in
// $, where other sequences carry it as an intermediate: without a marker, $ is taken for the
// final byte.  A byte that belongs to no control sequence cuts it short: it is dropped there,
// and the byte is read again on its own (final_byte stays 0).
Scanned control_sequence(std::string_view s, ControlSequence& c)
{
    for (std::size_t i = 2; i < s.size(); ++i) {
        auto b = static_cast<std::uint8_t>(s[i]);
        if (b >= '0' && b <= '9') {
            if (c.count == 0) c.count = 1;
            int& p = c.params[c.count - 1 < 4 ? c.count - 1 : 3];
            p = (p < 0 ? 0 : p) * 10 + (b - '0');
            if (p > 99999) p = 99999;
        } else if (b == ';' || b == ':') {
            if (c.count == 0) c.count = 1;
            ++c.count;
        } else if (b >= 0x3C && b <= 0x3F) {
            if (i == 2) c.marker = static_cast<char>(b);
        } else if (b == '$' && c.marker == 0) {
            c.final_byte = '$';
            return {true, i + 1};
        } else if (b >= 0x20 && b <= 0x2F) {
            if (b == '$')
                c.dollar = true;
            else
                c.other_intermediate = true;
        } else if (b >= 0x40 && b <= 0x7E) {
            c.final_byte = static_cast<char>(b);
            return {true, i + 1};
        } else {
            return {true, i};
        }
    }
    return {false, 0};
}

// The key of CSI n ~ and its rxvt forms; F11 read as F1 where the terminal sends Shift+F1
// as F11 (f11_is_f1).
const BiosKey* number_key(int number, bool f11_is_f1)
{
    for (const NumberKey& k : kNumberKeys)
        if (k.number == number) return f11_is_f1 && k.key == kF11Key ? kF1Key : k.key;
    return nullptr;
}

// The key a whole control sequence stands for, if any.
void control_key(const ControlSequence& c, bool f11_is_f1, Keystrokes& keys)
{
    int first = c.params[0] < 0 ? 1 : c.params[0];
    int modifier = c.count >= 2 && c.params[1] > 0 ? c.params[1] : 1;
    if (c.final_byte == '$') {  // rxvt's Shift form
        if (const BiosKey* k = number_key(first, f11_is_f1)) bios_key(k, 2, keys);
        return;
    }
    if (c.marker != 0 || c.dollar || c.other_intermediate) return;  // mouse, reports
    if (c.final_byte == '~' || c.final_byte == '^' || c.final_byte == '@') {
        if (c.final_byte == '^') modifier = 5;
        if (c.final_byte == '@') modifier = 6;
        if (const BiosKey* k = number_key(first, f11_is_f1)) bios_key(k, modifier, keys);
        return;
    }
    // xterm puts a modifier after a 1; any other number makes it no key (a cursor position
    // report looks the same).
    if (first != 1 || modifier > 16) return;
    for (const LetterKey& k : kLetterKeys)
        if (k.csi && k.letter == c.final_byte) letter_key(k, modifier, keys);
}

// One CSI sequence at s (s[0] = ESC, s[1] = '['): a key, an answer of the terminal's, or
// neither.
Scanned csi_key(std::string_view s, bool f11_is_f1, TermReplies& replies, Keystrokes& keys)
{
    std::size_t i = 2;
    if (s.size() <= i) return {false, 0};
    if (s[i] == '[') {  // the Linux console's F1-F5
        if (s.size() <= i + 1) return {false, 0};
        char c = s[i + 1];
        if (c >= 'A' && c <= 'E') bios_key(kLinuxFKeys[c - 'A'], 1, keys);
        if (c == kEsc) return {true, i + 1};
        return {true, i + 2};
    }
    if (s[i] == 'M') {  // an X10 mouse report: three raw bytes follow
        if (s.size() < i + 4) return {false, 0};
        return {true, i + 4};
    }
    ControlSequence c;
    Scanned scanned = control_sequence(s, c);
    if (!scanned.complete || c.final_byte == 0) return scanned;
    if (!control_answer(c, replies)) control_key(c, f11_is_f1, keys);
    return scanned;
}

// One SS3 sequence at s (s[0] = ESC, s[1] = 'O'): optional modifier digits, a final byte.
Scanned ss3_key(std::string_view s, Keystrokes& keys)
{
    std::size_t i = 2;
    int modifier = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        modifier = modifier * 10 + (s[i] - '0');
        if (modifier > 99) modifier = 99;
        ++i;
    }
    if (i >= s.size()) return {false, 0};
    auto c = static_cast<std::uint8_t>(s[i]);
    if (c < 0x40 || c > 0x7E) return {true, i};  // cut short: dropped, the byte read again
    for (const KeypadKey& k : kKeypadKeys)
        if (k.letter == static_cast<char>(c)) {
            emit(keys, k.code);
            return {true, i + 1};
        }
    for (const LetterKey& k : kLetterKeys)
        if (k.ss3 && k.letter == static_cast<char>(c)) letter_key(k, modifier > 0 ? modifier : 1, keys);
    return {true, i + 1};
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

// Each step takes the bytes of one key, answer or dropped sequence at the start of the
// pending bytes, or waits for more.
void KeyDecoder::decode(Keystrokes& keys, bool timed_out)
{
    std::string_view s(pending_);
    std::size_t at = 0;
    while (at < s.size()) {
        std::string_view rest = s.substr(at);
        Took t;
        if (skipping_string_)
            t = skip_string_tail(rest, timed_out);
        else if (skipping_)
            t = skip_sequence_tail(rest);
        else if (rest[0] != kEsc)
            t = took(char_key(rest, false, timed_out, keys));
        else
            t = escape(rest, timed_out, keys);
        if (t.wait) break;
        at += t.used;
    }
    pending_.erase(0, at);
}

// The tail of an overlong string: dropped up to its terminator.
KeyDecoder::Took KeyDecoder::skip_string_tail(std::string_view rest, bool timed_out)
{
    char c = rest[0];
    if (c == kEsc && rest.size() < 2) {
        // Perhaps the start of the terminator: it waits for the next byte, but not past the
        // timeout, when it goes with the string.
        if (!timed_out) return kWait;
        skipping_string_ = false;
        return {false, 1};
    }
    if (c == '\a' || c == kEsc) skipping_string_ = false;
    if (c == kEsc) return {false, rest[1] == '\\' ? 2u : 0u};
    return {false, 1};
}

// The tail of an overlong control sequence: dropped up to its final byte.  An Esc ends it
// unread, to be read as the start of what comes next.
KeyDecoder::Took KeyDecoder::skip_sequence_tail(std::string_view rest)
{
    auto c = static_cast<std::uint8_t>(rest[0]);
    if (c == static_cast<std::uint8_t>(kEsc)) {
        skipping_ = false;
        return {false, 0};
    }
    if (c >= 0x40 && c <= 0x7E) skipping_ = false;
    return {false, 1};
}

// What begins with Esc: the Esc key alone at the timeout; Esc before a character is Alt with
// it.  An Esc right before another Esc is the Esc key: the key pressed before a sequence (tmux
// sends an Esc and a key pressed within its escape-time as one sequence, \e\e[B), or before
// another Esc.  So Alt with a key that rxvt sends as Esc and the key's sequence is read as
// Esc and the key, which is all the PC reader can use them for.
KeyDecoder::Took KeyDecoder::escape(std::string_view rest, bool timed_out, Keystrokes& keys)
{
    if (rest.size() == 1) {
        if (!timed_out) return kWait;
        emit(keys, kEscKey->plain);  // the Esc key itself
        return {false, 1};
    }
    if (rest[1] != kEsc) return sequence(rest, timed_out, keys);
    // What follows the second Esc decides: it waits for that byte, but not past the timeout.
    if (rest.size() == 2 && !timed_out) return kWait;
    // An Esc before an answer string: the key, or the end of a string before it in a form
    // not known.  Taken for neither, as a stray Esc key would end the reader's screen.
    if (rest.size() > 2 && (rest[2] == ']' || rest[2] == 'P')) return {false, 1};
    emit(keys, kEscKey->plain);
    return {false, 1};
}

// One Esc-led sequence at seq (seq[0] = ESC, seq[1] not): CSI, SS3, an answer string, or Alt
// and a character.  One that never ends is dropped: at the timeout, or at once when it has
// grown longer than any key.
KeyDecoder::Took KeyDecoder::sequence(std::string_view seq, bool timed_out, Keystrokes& keys)
{
    char kind = seq[1];
    bool string = kind == ']' || kind == 'P';
    Scanned p{true, 0};
    if (kind == '[') {
        p = csi_key(seq, f11_is_f1_, replies_, keys);
    } else if (kind == 'O') {
        p = ss3_key(seq, keys);
    } else if (string) {
        // The terminal's answers to OSC and DCS queries.
        bool overlong = false;
        p = string_answer(seq, replies_, overlong);
        if (overlong) {
            skipping_string_ = true;
            return {false, seq.size()};
        }
    } else {
        p = char_key(seq.substr(1), true, timed_out, keys);
        if (p.complete) p.used += 1;
    }
    if (p.complete) return {false, p.used};
    if (seq.size() > kMaxSequence && !string) {
        // No key is this long: drop what has come and the rest as it arrives.
        skipping_ = true;
        return {false, seq.size()};
    }
    if (!timed_out) return kWait;
    if (seq.size() == 2) alt_at_timeout(kind, keys);
    return {false, seq.size()};  // an unfinished sequence is dropped, never taken for Esc
}

}  // namespace platform
