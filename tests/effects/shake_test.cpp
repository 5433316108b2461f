// SPDX-License-Identifier: BSD-2-Clause
// The farewell shake: twenty jolts right and left, back at rest between them, ending one
// cell left of where it started.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effects/effects.h"
#include "platform/pc/machine.h"
#include "platform/pc/services.h"
#include "tests/support/test_machine.h"

using namespace testing_support;

namespace {

// A blank screen with the farewell line in row 0, columns 1-15, in light magenta.
std::vector<std::uint8_t> farewell_screen()
{
    std::vector<std::uint8_t> s(4000);
    for (int i = 0; i < 4000; i += 2) {
        s[i] = ' ';
        s[i + 1] = 0x0D;
    }
    const char* line = "SHUT UP, QUORV!";
    for (int i = 0; line[i]; ++i) s[(1 + i) * 2] = static_cast<std::uint8_t>(line[i]);
    s[24 * kRowBytes + 79 * 2] = '#';  // something in the right edge column, to see it come back
    return s;
}

// The screen shifted by dx cells (negative: left), with empty cells at the edge.
std::vector<std::uint8_t> shifted(const std::vector<std::uint8_t>& s, int dx)
{
    std::vector<std::uint8_t> out(4000, 0);
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) {
            int from = c - dx;
            if (from < 0 || from > 79) continue;
            out[r * kRowBytes + c * 2] = s[r * kRowBytes + from * 2];
            out[r * kRowBytes + c * 2 + 1] = s[r * kRowBytes + from * 2 + 1];
        }
    return out;
}

TEST(ShiftRight, MovesEveryRowAndEmptiesColumn0)
{
    start_machine();
    std::vector<std::uint8_t> s = farewell_screen();
    std::memcpy(text_buffer, s.data(), 4000);
    shift_screen_right();
    EXPECT_EQ(std::memcmp(text_buffer, shifted(s, 1).data(), 4000), 0);
}

TEST(Shake, EndsOneCellLeftWithTheCursorAndAttributeUntouched)
{
    start_machine();
    std::vector<std::uint8_t> s = farewell_screen();
    std::memcpy(text_buffer, s.data(), 4000);
    con_set_attr(0x0D);
    vid_set_cursor(0, 1, 0);
    platform::Nanos t0 = platform::machine_now();
    shake_screen();
    EXPECT_EQ(std::memcmp(text_buffer, shifted(s, -1).data(), 4000), 0);
    EXPECT_EQ(screen_text(0, 0, 15), "SHUT UP, QUORV!");
    // 80 pauses of 12 ms plus 81 shifts of 25 rows (158 bytes each way).
    EXPECT_EQ(platform::machine_now() - t0, 80LL * 12'000'000 + 81LL * 25 * (kRowBytes - 2) * 1000);
    EXPECT_EQ(platform::console().attr, 0x0D);
    EXPECT_EQ(platform::video().cursor_row[0], 1);
    EXPECT_EQ(platform::video().cursor_col[0], 0);
}

TEST(Shake, ShowsOnlyTheThreePositionsAndComesBackWholeAtRest)
{
    FrameLog log;
    start_machine({.log = &log});
    std::vector<std::uint8_t> s = farewell_screen();
    std::memcpy(text_buffer, s.data(), 4000);
    delay_ms(15);
    std::size_t first = log.frames.size();
    shake_screen();
    std::vector<std::uint8_t> left = shifted(s, -1), right = shifted(s, 1);
    // Coming back to rest, the shift lands before the saved edge column is written back.
    std::vector<std::uint8_t> rest_no_left = s, rest_no_right = s;
    for (int r = 0; r < 25; ++r) {
        rest_no_left[r * kRowBytes] = rest_no_left[r * kRowBytes + 1] = 0;
        rest_no_right[r * kRowBytes + kRowBytes - 2] = rest_no_right[r * kRowBytes + kRowBytes - 1] =
            0;  // the last cell
    }
    int at_rest = 0;
    for (std::size_t f = first; f < log.frames.size(); ++f) {
        const std::uint8_t* cells = log.frames[f].cells;
        at_rest += std::memcmp(cells, s.data(), 4000) == 0;
        // A frame may fall inside a move, so each row on its own is at one of the positions.
        for (int r = 0; r < 25; ++r) {
            const std::uint8_t* row = cells + r * kRowBytes;
            bool ok = std::memcmp(row, s.data() + r * kRowBytes, kRowBytes) == 0 ||
                      std::memcmp(row, left.data() + r * kRowBytes, kRowBytes) == 0 ||
                      std::memcmp(row, right.data() + r * kRowBytes, kRowBytes) == 0 ||
                      std::memcmp(row, rest_no_left.data() + r * kRowBytes, kRowBytes) == 0 ||
                      std::memcmp(row, rest_no_right.data() + r * kRowBytes, kRowBytes) == 0;
            EXPECT_TRUE(ok) << "frame " << f << " row " << r << ": " << log.frames[f].text(r, 0, 20);
        }
    }
    EXPECT_GT(at_rest, 0);  // the rest position, edge columns included, is seen whole
}

}  // namespace
