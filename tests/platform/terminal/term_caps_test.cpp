// SPDX-License-Identifier: BSD-2-Clause
// Terminal capabilities: the colour mode from the environment, synchronized output from the
// terminal's answer.
#include <gtest/gtest.h>

#include "platform/terminal/term_caps.h"

#include <string>

namespace platform {
namespace {

// A null term or colorterm is passed to colour_mode_for unchanged, and the failure message prints
// it as "(none)".
struct ModeCase {
    const char* term;
    const char* colorterm;
    ColourMode mode;
};

// COLORTERM truecolor or 24bit raises xterm-256color to true colour, but "linux" stays at 16
// colours even then. Plain "xterm" and a null TERM get 256 colours, while vt100, rxvt, screen and
// xterm-16color get 16.
TEST(TermCaps, ColourModeFromTermAndColorterm)
{
    // clang-format off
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
    // clang-format on
    for (const ModeCase& c : kCases)
        EXPECT_EQ(colour_mode_for(c.term, c.colorterm), c.mode)
            << (c.term ? c.term : "(none)") << " / " << (c.colorterm ? c.colorterm : "(none)");
}

// Only the whole names linux, linux-16color and cons25 lack the alternate screen; "linuxish" shows
// that a prefix match is not enough. A null TERM counts as having one.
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

// sync_mode holds the DECRQM state the terminal answered, or -1 when there was no answer. Only 1
// (set) and 2 (reset) can be switched and count as support; 0 (not recognised), 3 and 4
// (permanently set or reset) do not.
TEST(TermCaps, SyncOutputOnlyWhereTheModeCanBeSwitched)
{
    static const int kStates[] = {-1, 0, 1, 2, 3, 4};
    static const bool kSupported[] = {false, false, true, true, false, false};
    for (std::size_t i = 0; i < std::size(kStates); ++i) {
        TermReplies r;
        // device_attributes marks the answers as complete, as they would be after the fencing
        // device attributes.
        r.device_attributes = true;
        r.sync_mode = kStates[i];
        EXPECT_EQ(sync_output_supported(r), kSupported[i]) << "state " << kStates[i];
    }
}

// Sixteen OSC 4 answers, as xterm gives them.
std::string all_palette_answers()
{
    // Odd entries get "cdcd" for red and even entries "0000", so the answers differ from one
    // another. Each answer ends in ESC \.
    std::string s;
    for (int i = 0; i < 16; ++i)
        s += "\x1b]4;" + std::to_string(i) + ";rgb:" + (i & 1 ? "cdcd" : "0000") + "/0000/0000\x1b\\";
    return s;
}

struct DetectionCase {
    const char* name;
    const char* term;
    const char* colorterm;
    // The answers are fed one byte at a time, and feeding stops once device attributes have been
    // recorded.
    std::string answers;  // what the terminal sent back, up to its device attributes
    ColourMode mode;
    PaletteControl palette;
};

// The colour mode and the palette from TERM, COLORTERM and the terminal's answers.
TEST(TermCaps, ColoursFromTheEnvironmentAndTheAnswers)
{
    // The fencing device attributes answer, with class 64.
    const std::string da = "\x1b[?64;1;2c";
    // "15 of 16 colours" drops entry 0, and a partial palette gives no palette control. "palette
    // after fence" gives none either, because answers after the device attributes are not read. A
    // DA of ?6c with TERM linux means the Linux console. xterm-kitty stays true colour by name
    // despite a changed read-back, and xterm-16color stays at 16 colours despite an exact one.
    const DetectionCase kCases[] = {
        // name                  TERM              COLORTERM    answers                                        mode                      palette
        {"nothing answered", "xterm-256color", nullptr, da, ColourMode::k256, PaletteControl::kNone},
        {"colour read back", "xterm-256color", nullptr, "\x1bP1$r48:2::1:2:3m\x1b\\" + da,
         ColourMode::kTrueColour, PaletteControl::kNone},
        {"colour changed", "xterm-256color", nullptr, "\x1bP1$r48;5;16m\x1b\\" + da, ColourMode::k256,
         PaletteControl::kNone},
        {"RGB capability", "rxvt-unicode", nullptr, "\x1bP1+r524742\x1b\\" + da, ColourMode::kTrueColour,
         PaletteControl::kNone},
        {"RGB unknown", "xterm-256color", nullptr, "\x1bP0+r524742\x1b\\" + da, ColourMode::k256,
         PaletteControl::kNone},
        {"palette", "xterm-256color", nullptr, all_palette_answers() + da, ColourMode::k256,
         PaletteControl::kOsc4},
        {"palette, 24-bit", "xterm-256color", "truecolor", all_palette_answers() + da,
         ColourMode::kTrueColour, PaletteControl::kOsc4},
        {"15 of 16 colours", "tmux-256color", nullptr,
         all_palette_answers().substr(all_palette_answers().find("\x1b]4;1;")) + da, ColourMode::k256,
         PaletteControl::kNone},
        {"palette after fence", "xterm-256color", nullptr, da + all_palette_answers(), ColourMode::k256,
         PaletteControl::kNone},
        {"Linux console", "linux", nullptr, "\x1b[?6c", ColourMode::k16, PaletteControl::kLinuxConsole},
        {"linux, not a console", "linux", nullptr, da, ColourMode::k16, PaletteControl::kNone},
        {"kitty by name", "xterm-kitty", nullptr, "\x1bP1$r48;5;16m\x1b\\" + da, ColourMode::kTrueColour,
         PaletteControl::kNone},
        {"basic stays basic", "xterm-16color", nullptr, "\x1bP1$r48:2::1:2:3m\x1b\\" + da, ColourMode::k16,
         PaletteControl::kNone},
    };
    for (const DetectionCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // The display reads up to the device attributes; anything after them comes too late.
        KeyDecoder d;
        Keystrokes keys;
        for (char ch : c.answers) {
            // The loop mirrors the display, which stops reading at the device attributes.
            if (d.replies().device_attributes) break;
            d.feed(&ch, 1, 0, keys);
        }
        ColourChoice got = choose_colours(c.term, c.colorterm, d.replies());
        EXPECT_EQ(got.mode, c.mode) << c.name;
        EXPECT_EQ(got.palette, c.palette) << c.name;
        // No byte of any answer may come out as a keystroke.
        EXPECT_TRUE(keys.empty()) << c.name;
    }
}

// tmux answers no palette query but keeps a palette for each pane: known by TMUX and its
// name, and given back with OSC 104.
TEST(TermCaps, TmuxTakesThePaletteUnasked)
{
    KeyDecoder d;
    Keystrokes keys;
    // Only device attributes are fed, so no palette was ever answered.
    d.feed("\x1b[?1;2c", 7, 0, keys);
    // With the fourth argument true, tmux-256color and screen-256color get OSC 4 control and
    // xterm-256color does not. With it false, tmux gets none.
    EXPECT_EQ(choose_colours("tmux-256color", nullptr, d.replies(), true).palette, PaletteControl::kOsc4);
    EXPECT_EQ(choose_colours("screen-256color", nullptr, d.replies(), true).palette, PaletteControl::kOsc4);
    EXPECT_EQ(choose_colours("xterm-256color", nullptr, d.replies(), true).palette, PaletteControl::kNone);
    EXPECT_EQ(choose_colours("tmux-256color", nullptr, d.replies(), false).palette, PaletteControl::kNone);
    // With no recorded answers, the restore is OSC 104, which resets the whole palette.
    EXPECT_EQ(palette_restore(PaletteControl::kOsc4, d.replies()), "\x1b]104\x1b\\");
}

// What is asked: the consoles only what they answer; 24-bit colour only where the
// environment leaves it open; everything before the status report and the fencing device
// attributes.
TEST(TermCaps, TheQueriesAskedAtStart)
{
    std::string xterm = capability_query("xterm-256color", nullptr);
    // The xterm query asks for the current SGR through DECRQSS and for a capability through
    // XTGETTCAP.
    EXPECT_NE(xterm.find("\x1bP$qm\x1b\\"), std::string::npos);
    EXPECT_NE(xterm.find("\x1bP+q524742\x1b\\"), std::string::npos);
    EXPECT_NE(xterm.find("\x1b]4;15;?\x1b\\"), std::string::npos);
    // The status report and then the device attributes come last, so their answers fence
    // everything asked before.
    EXPECT_EQ(xterm.substr(xterm.size() - 7), "\x1b[5n\x1b[c");
    // The SGR reset ESC [ 0 m sits directly before the XTGETTCAP request.
    EXPECT_EQ(xterm.rfind("\x1b[0m") + 4, xterm.find("\x1bP+q"));  // the pen put back straight after
    std::string direct = capability_query("xterm-256color", "truecolor");
    // With COLORTERM truecolor no DCS query is sent, but the palette is still asked.
    EXPECT_EQ(direct.find("\x1bP"), std::string::npos);
    EXPECT_NE(direct.find("\x1b]4;0;?"), std::string::npos);
    for (const char* console : {"linux", "cons25"}) {
        std::string q = capability_query(console, nullptr);
        // The consoles get only the DECRQM query for mode 2026, the status report and the device
        // attributes.
        EXPECT_EQ(q, "\x1b[?2026$p\x1b[5n\x1b[c") << console;
    }
}

TEST(TermCaps, ThePaletteIsGivenBackAsFound)
{
    KeyDecoder d;
    Keystrokes keys;
    std::string answers = all_palette_answers();
    d.feed(answers.data(), answers.size(), 0, keys);
    std::string restore = palette_restore(PaletteControl::kOsc4, d.replies());
    // Each colour is set again with exactly the string it was answered with, in the same form.
    EXPECT_EQ(restore, answers);  // each colour set again exactly as it was answered
    // The Linux console's palette is reset with ESC ] R; without palette control nothing is sent.
    EXPECT_EQ(palette_restore(PaletteControl::kLinuxConsole, d.replies()), "\x1b]R");
    EXPECT_EQ(palette_restore(PaletteControl::kNone, d.replies()), "");
}

}  // namespace
}  // namespace platform
