// SPDX-License-Identifier: BSD-2-Clause
// Terminal capabilities: the colour mode from TERM and COLORTERM and the terminal's answers,
// the palette where the terminal lets it be set, synchronized output.
#include "platform/terminal/term_caps.h"

#include <string_view>

#include "platform/terminal/term_sequences.h"

namespace platform {
namespace {

// Terminals by the start of their TERM name.  The first match wins, so longer names come
// before the shorter ones they begin with.
struct TermFamily {
    const char* prefix;
    bool exact;  // the whole name, not its start
    ColourMode mode;
    bool mode_query;  // takes a mode query (DECRQM) in silence; st logs each as unknown
};
// clang-format off
static const TermFamily kTermFamilies[] = {
    // prefix           exact   mode                     mode query
    { "linux",          false,  ColourMode::k16,         true },
    { "vt",             false,  ColourMode::k16,         true },
    { "ansi",           false,  ColourMode::k16,         true },
    { "cons25",         false,  ColourMode::k16,         true },
    { "dumb",           true,   ColourMode::k16,         true },
    { "rxvt",           true,   ColourMode::k16,         true },
    { "screen",         true,   ColourMode::k16,         true },
    { "xterm-color",    true,   ColourMode::k16,         true },
    { "xterm-16color",  true,   ColourMode::k16,         true },
    { "xterm-kitty",    false,  ColourMode::kTrueColour, true },
    { "alacritty",      false,  ColourMode::kTrueColour, true },
    { "foot",           false,  ColourMode::kTrueColour, true },
    { "wezterm",        false,  ColourMode::kTrueColour, true },
    { "contour",        false,  ColourMode::kTrueColour, true },
    { "xterm-ghostty",  false,  ColourMode::kTrueColour, true },
    // These two draw 24-bit colour exactly but answer no query about it.
    { "st",             true,   ColourMode::kTrueColour, false },
    { "st-",            false,  ColourMode::kTrueColour, false },
    { "mlterm",         false,  ColourMode::kTrueColour, true },
};
// clang-format on

// The Linux console's device attributes: a VT102.
constexpr int kLinuxDeviceClass = 6;

std::string_view name(const char* s) { return s ? s : ""; }

const TermFamily* family(const char* term)
{
    std::string_view t = name(term);
    for (const TermFamily& f : kTermFamilies) {
        std::string_view p = f.prefix;
        if (f.exact ? t == p : t.substr(0, p.size()) == p) return &f;
    }
    return nullptr;
}

// Consoles that print what they do not understand rather than ignore it.
bool is_console(const char* term)
{
    std::string_view t = name(term);
    return is_linux_console(term) || t == "cons25";
}

}  // namespace

ColourMode colour_mode_for(const char* term, const char* colorterm)
{
    std::string_view t = name(term);
    std::string_view ct = name(colorterm);
    // A known name decides before COLORTERM, which may be inherited from another terminal.
    if (const TermFamily* f = family(term)) return f->mode;
    if (ct == "truecolor" || ct == "24bit") return ColourMode::kTrueColour;
    if (t.find("direct") != std::string_view::npos) return ColourMode::kTrueColour;
    return ColourMode::k256;
}

bool has_alternate_screen(const char* term) { return !is_console(term); }

bool shift_f1_is_f11(const char* term) { return name(term).substr(0, 4) == "rxvt"; }

bool is_linux_console(const char* term)
{
    std::string_view t = name(term);
    return t == "linux" || t.substr(0, 6) == "linux-";
}

std::string capability_query(const char* term, const char* colorterm)
{
    const TermFamily* f = family(term);
    std::string q;
    if (!f || f->mode_query) q += seq::kSyncQuery;
    if (!is_console(term)) {
        if (colour_mode_for(term, colorterm) == ColourMode::k256) {
            // Set a 24-bit background, read it back, and put the pen back as it was.
            q += seq::kCsi;
            q += "48;2;" + std::to_string(kProbeColour[0]) + ";" + std::to_string(kProbeColour[1]) + ";" +
                 std::to_string(kProbeColour[2]) + "m";
            q += seq::kPenQuery;
            q += seq::kPenReset;
            q += seq::kRgbQuery;
        }
        for (int i = 0; i < 16; ++i) {
            q += seq::kPaletteEntry;
            q += std::to_string(i) + ";?";
            q += seq::kSt;
        }
    }
    q += seq::kStatusQuery;
    q += seq::kDeviceAttributes;
    return q;
}

bool sync_output_supported(const TermReplies& replies)
{
    // DECRQM: 1 set, 2 reset are modes the terminal can switch; 0 unknown, 3 and 4 fixed.
    return replies.sync_mode == 1 || replies.sync_mode == 2;
}

ColourChoice choose_colours(const char* term, const char* colorterm, const TermReplies& replies, bool in_tmux,
                            bool outer_rgb)
{
    std::string_view t = name(term);
    ColourChoice c{colour_mode_for(term, colorterm), PaletteControl::kNone};
    if (c.mode == ColourMode::k256 && (replies.direct_colour == 1 || replies.rgb_capability))
        c.mode = ColourMode::kTrueColour;
    if (c.mode == ColourMode::k256 && in_tmux && outer_rgb) c.mode = ColourMode::kTrueColour;
    if (is_linux_console(term)) {
        if (replies.device_class == kLinuxDeviceClass) c.palette = PaletteControl::kLinuxConsole;
    } else if (replies.palette_answers == 16) {
        c.palette = PaletteControl::kOsc4;
    } else if (in_tmux && (t.substr(0, 4) == "tmux" || t.substr(0, 6) == "screen")) {
        c.palette = PaletteControl::kOsc4;
    }
    return c;
}

bool ask_tmux_for_rgb(const char* term, const char* colorterm, bool in_tmux)
{
    return in_tmux && colour_mode_for(term, colorterm) == ColourMode::k256;
}

std::string palette_restore(PaletteControl palette, const TermReplies& replies)
{
    switch (palette) {
    case PaletteControl::kNone: return {};
    case PaletteControl::kLinuxConsole: return std::string(seq::kLinuxPaletteReset);
    case PaletteControl::kOsc4: break;
    }
    if (replies.palette_answers < 16) return std::string(seq::kPaletteReset);
    // One colour to a sequence: some terminals (st) take only the first of several.
    std::string out;
    for (int i = 0; i < 16; ++i) {
        out += seq::kPaletteEntry;
        out += std::to_string(i) + ";" + replies.palette[i];
        out += seq::kSt;
    }
    return out;
}

bool status_reports_supported(const TermReplies& replies) { return replies.status_reports > 0; }

}  // namespace platform
