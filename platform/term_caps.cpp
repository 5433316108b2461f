// Terminal capabilities: the colour mode from TERM and COLORTERM, synchronized output from
// the terminal's own answer.
#include "platform/term_caps.h"

#include <string_view>

namespace platform {
namespace {

// Terminals by the start of their TERM name.  The first match wins, so longer names come
// before the shorter ones they begin with.
struct TermFamily {
    const char* prefix;
    bool exact;  // the whole name, not its start
    ColourMode mode;
};
static const TermFamily kTermFamilies[] = {
    // prefix           exact   mode
    { "linux",          false,  ColourMode::k16 },
    { "vt",             false,  ColourMode::k16 },
    { "ansi",           false,  ColourMode::k16 },
    { "cons25",         false,  ColourMode::k16 },
    { "dumb",           true,   ColourMode::k16 },
    { "rxvt",           true,   ColourMode::k16 },
    { "screen",         true,   ColourMode::k16 },
    { "xterm-color",    true,   ColourMode::k16 },
    { "xterm-16color",  true,   ColourMode::k16 },
    { "xterm-kitty",    false,  ColourMode::kTrueColour },
    { "alacritty",      false,  ColourMode::kTrueColour },
    { "foot",           false,  ColourMode::kTrueColour },
    { "wezterm",        false,  ColourMode::kTrueColour },
    { "contour",        false,  ColourMode::kTrueColour },
    { "xterm-ghostty",  false,  ColourMode::kTrueColour },
};

}  // namespace

ColourMode colour_mode_for(const char* term, const char* colorterm)
{
    std::string_view t = term ? term : "";
    std::string_view ct = colorterm ? colorterm : "";
    for (const TermFamily& f : kTermFamilies) {
        std::string_view p = f.prefix;
        bool match = f.exact ? t == p : t.substr(0, p.size()) == p;
        // A known name decides before COLORTERM, which may be inherited from another terminal.
        if (match) return f.mode;
    }
    if (ct == "truecolor" || ct == "24bit") return ColourMode::kTrueColour;
    if (t.find("direct") != std::string_view::npos) return ColourMode::kTrueColour;
    return ColourMode::k256;
}

bool has_alternate_screen(const char* term)
{
    std::string_view t = term ? term : "";
    return !(t == "linux" || t.substr(0, 6) == "linux-" || t == "cons25");
}

bool sync_output_supported(const TermReplies& replies)
{
    // DECRQM: 1 set, 2 reset are modes the terminal can switch; 0 unknown, 3 and 4 fixed.
    return replies.sync_mode == 1 || replies.sync_mode == 2;
}

}  // namespace platform
