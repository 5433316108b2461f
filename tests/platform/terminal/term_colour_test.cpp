// SPDX-License-Identifier: BSD-2-Clause
// Colour modes and SGR: the nearest colour each mode has and the parameters that select it.
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/term_colour.h"
#include "screen_check.h"

namespace platform {
namespace {

// SGR's 16 colours put red in bit 0 and blue in bit 2, the reverse of VGA. So VGA 1 (blue) becomes
// 4, VGA 4 (red) becomes 1, and the bright half adds 8.
TEST(TermColour, SixteenColoursSwapRedAndBlue)
{
    std::uint8_t palette[16][3];
    quorv_test::set_default_palette(palette);
    static const TermColour kSgr[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(term_colour6(ColourMode::k16, palette[i]), kSgr[i]) << "VGA colour " << i;
}

// rgb6 is in 6-bit DAC units. background selects the 48 or 40-range parameters instead of 38 or
// the 30 range.
struct ColourCase {
    ColourMode mode;
    std::uint8_t rgb6[3];
    bool background;
    const char* sgr;
};

// 6-bit 42 widens to 170, 21 to 85 and 63 to 255. In 16 colours, bright foregrounds use 90-97 and
// bright backgrounds 100-107. Dark grey 3,3,3 maps to black 30, while 30,30,30 maps to bright
// black 90.
TEST(TermColour, NearestColourOfEachMode)
{
    // clang-format off
    static const ColourCase kCases[] = {
        // mode                    colour        bg     SGR
        { ColourMode::kTrueColour, {0, 0, 42},   false, "38;2;0;0;170" },
        { ColourMode::kTrueColour, {63, 21, 63}, true,  "48;2;255;85;255" },
        { ColourMode::k256,        {0, 0, 0},    false, "38;5;16" },
        { ColourMode::k256,        {63, 63, 63}, false, "38;5;231" },
        { ColourMode::k256,        {42, 42, 42}, false, "38;5;248" },
        { ColourMode::k256,        {21, 21, 21}, true,  "48;5;240" },
        { ColourMode::k256,        {0, 0, 42},   false, "38;5;19" },
        { ColourMode::k256,        {63, 21, 63}, false, "38;5;207" },
        { ColourMode::k16,         {0, 0, 42},   true,  "44" },
        { ColourMode::k16,         {63, 21, 21}, false, "91" },
        { ColourMode::k16,         {21, 21, 63}, true,  "104" },
        { ColourMode::k16,         {30, 30, 30}, false, "90" },
        { ColourMode::k16,         {3, 3, 3},    false, "30" },
    };
    // clang-format on
    for (const ColourCase& c : kCases) {
        std::string out;
        // term_colour6 picks the mode's colour, and append_sgr_colour writes only its parameters,
        // with no ESC [ or final m.
        append_sgr_colour(c.mode, term_colour6(c.mode, c.rgb6), c.background, out);
        EXPECT_EQ(out, c.sgr) << int(c.rgb6[0]) << "," << int(c.rgb6[1]) << "," << int(c.rgb6[2]);
    }
}

}  // namespace
}  // namespace platform
