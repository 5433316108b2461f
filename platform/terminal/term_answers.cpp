// SPDX-License-Identifier: BSD-2-Clause
// The terminal's answers to the display's queries: what each says, recorded in TermReplies.
// Only what the display asked is understood; anything else in an answer's form is dropped.
#include "platform/terminal/term_answers.h"

#include <vector>

#include "platform/terminal/term_sequences.h"

namespace platform {
namespace {

using seq::kEsc;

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
bool is_plain_colour(std::string_view colour)
{
    if (colour.empty() || colour.size() > 40 || colour == "?") return false;
    for (char c : colour)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ':' ||
              c == '/' || c == '#' || c == '.'))
            return false;
    return true;
}

// An OSC 4 answer, "4;index;colour".
void palette_answer(std::string_view body, TermReplies& replies)
{
    if (body.substr(0, 2) != "4;") return;
    std::size_t semi = body.find(';', 2);
    if (semi == std::string_view::npos || semi == 2 || semi > 4) return;
    int index = 0;
    for (char c : body.substr(2, semi - 2)) {
        if (c < '0' || c > '9') return;
        index = index * 10 + (c - '0');
    }
    std::string_view colour = body.substr(semi + 1);
    if (index >= 16 || !is_plain_colour(colour)) return;
    if (replies.palette[index].empty()) ++replies.palette_answers;
    replies.palette[index] = std::string(colour);
}

// What an OSC or DCS string (without its introducer and terminator) answers.
void string_reply(char kind, std::string_view body, TermReplies& replies)
{
    if (kind == ']') {
        palette_answer(body, replies);
        return;
    }
    if (body.substr(0, 3) == "1$r" && body.size() > 3 && body.back() == 'm')
        replies.direct_colour = direct_colour_answer(body.substr(3));
    else if (body.substr(0, 3) == "1+r" && body.substr(3, seq::kRgbName.size()) == seq::kRgbName)  // known
        replies.rgb_capability = true;
}

}  // namespace

bool control_answer(const ControlSequence& c, TermReplies& replies)
{
    if (c.marker == '?') {
        if (c.final_byte == 'c' && !c.dollar && !replies.device_attributes) {
            replies.device_attributes = true;
            replies.device_class = c.params[0];
        }
        int first = c.params[0] < 0 ? 1 : c.params[0];
        if (c.final_byte == 'y' && c.dollar && first == seq::kSyncMode)
            replies.sync_mode = c.params[1] < 0 ? 0 : c.params[1];
        return true;
    }
    if (c.marker != 0 || c.dollar || c.other_intermediate || c.final_byte != 'n') return false;
    if (c.count == 1 && c.params[0] == 0) ++replies.status_reports;
    return true;
}

Scanned string_answer(std::string_view s, TermReplies& replies, bool& overlong)
{
    overlong = false;
    char kind = s[1];
    for (std::size_t i = 2; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\a' && kind == ']') {
            string_reply(kind, s.substr(2, i - 2), replies);
            return {true, i + 1};
        }
        if (c != kEsc) continue;
        if (i + 1 >= s.size()) return {false, 0};
        // ESC \ ends it; rxvt-unicode ends its answers with a lone ESC, before the next one's.
        if (s[i + 1] == '\\' || s[i + 1] == kEsc) {
            string_reply(kind, s.substr(2, i - 2), replies);
            return {true, s[i + 1] == kEsc ? i + 1 : i + 2};
        }
        return {true, i};  // cut short by another sequence: dropped
    }
    overlong = s.size() > kMaxString;
    return {false, 0};
}

}  // namespace platform
