// Terminal capabilities: the colour mode from the environment, synchronized output from the
// terminal's answer.
#include <gtest/gtest.h>

#include "platform/term_caps.h"

namespace platform {
namespace {

struct ModeCase {
    const char* term;
    const char* colorterm;
    ColourMode mode;
};

TEST(TermCaps, ColourModeFromTermAndColorterm)
{
    static const ModeCase kCases[] = {
        // TERM                    COLORTERM     mode
        { "xterm-256color",        "truecolor",  ColourMode::kTrueColour },
        { "xterm-256color",        "24bit",      ColourMode::kTrueColour },
        { "xterm-256color",        nullptr,      ColourMode::k256 },
        { "tmux-256color",         "",           ColourMode::k256 },
        { "screen-256color",       nullptr,      ColourMode::k256 },
        { "rxvt-unicode-256color", nullptr,      ColourMode::k256 },
        { "xterm",                 nullptr,      ColourMode::k256 },
        { nullptr,                 nullptr,      ColourMode::k256 },
        { "xterm-direct",          nullptr,      ColourMode::kTrueColour },
        { "xterm-kitty",           nullptr,      ColourMode::kTrueColour },
        { "alacritty",             nullptr,      ColourMode::kTrueColour },
        { "linux",                 nullptr,      ColourMode::k16 },
        { "linux",                 "truecolor",  ColourMode::k16 },
        { "vt100",                 nullptr,      ColourMode::k16 },
        { "vt220",                 nullptr,      ColourMode::k16 },
        { "ansi",                  nullptr,      ColourMode::k16 },
        { "cons25",                nullptr,      ColourMode::k16 },
        { "rxvt",                  nullptr,      ColourMode::k16 },
        { "screen",                nullptr,      ColourMode::k16 },
        { "xterm-16color",         nullptr,      ColourMode::k16 },
    };
    for (const ModeCase& c : kCases)
        EXPECT_EQ(colour_mode_for(c.term, c.colorterm), c.mode)
            << (c.term ? c.term : "(none)") << " / " << (c.colorterm ? c.colorterm : "(none)");
}

TEST(TermCaps, ConsolesHaveNoAlternateScreen)
{
    EXPECT_FALSE(has_alternate_screen("linux"));
    EXPECT_FALSE(has_alternate_screen("linux-16color"));
    EXPECT_FALSE(has_alternate_screen("cons25"));
    EXPECT_TRUE(has_alternate_screen("xterm-256color"));
    EXPECT_TRUE(has_alternate_screen("tmux-256color"));
    EXPECT_TRUE(has_alternate_screen("linuxish"));
    EXPECT_TRUE(has_alternate_screen(nullptr));
}

TEST(TermCaps, SyncOutputOnlyWhereTheModeCanBeSwitched)
{
    static const int kStates[] = {-1, 0, 1, 2, 3, 4};
    static const bool kSupported[] = {false, false, true, true, false, false};
    for (std::size_t i = 0; i < std::size(kStates); ++i) {
        TermReplies r;
        r.device_attributes = true;
        r.sync_mode = kStates[i];
        EXPECT_EQ(sync_output_supported(r), kSupported[i]) << "state " << kStates[i];
    }
}

}  // namespace
}  // namespace platform
