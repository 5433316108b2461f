// SPDX-License-Identifier: BSD-2-Clause
// The program's life outside the menu: the memory check, the title between fades, the
// hand-over of the first key to the menu, and the farewell line after the menu fades out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "app/lifecycle.h"
#include "common/reader_state.h"
#include "common/screens.h"
#include "menu/menu.h"
#include "platform/pc/machine.h"
#include "platform/pc/services.h"
#include "platform/pc/vga_palette.h"
#include "tests/support/test_machine.h"

namespace {

using testing_support::CapturedFrame;
using testing_support::FrameLog;
using testing_support::run_until_exit;

constexpr platform::Nanos kMs = 1'000'000;
const std::string kFarewell = "SHUT UP, QUORV!";
const std::string kNoMemory = "This QUORV requires 150k of conventional ram, man.";

constexpr const auto& kStandardPalette = platform::kVgaColours;

bool full_palette(const CapturedFrame& f)
{
    return std::memcmp(f.palette, kStandardPalette, sizeof f.palette) == 0;
}

int brightness(const CapturedFrame& f)
{
    int sum = 0;
    for (const auto& colour : f.palette)
        for (std::uint8_t v : colour) sum += v;
    return sum;
}

bool shows_farewell(const CapturedFrame& f) { return f.text(0, 0, 80).find(kFarewell) != std::string::npos; }

class Lifecycle : public ::testing::Test {
protected:
    // Runs the program with a key script; returns the exit code, or the entry's own result
    // plus 100 when it returned.
    int run(const std::string& keys, std::uint32_t free_memory = platform::kDefaultFreeMemory)
    {
        testing_support::start_machine({keys, free_memory, &log_});
        int returned = -1;
        int code = run_until_exit([&] { returned = quorv_main(); });
        return code == -1 ? 100 + returned : code;
    }

    FrameLog log_;
};

TEST_F(Lifecycle, TooLittleMemoryPrintsTheMessageOnACleanScreenAndExits)
{
    testing_support::start_machine({"", 95999, &log_});
    std::memset(text_buffer, 'X', 4000);  // whatever was on screen before the program
    ASSERT_EQ(run_until_exit([] { quorv_main(); }), 1);

    ASSERT_FALSE(log_.frames.empty());
    const CapturedFrame& last = log_.frames.back();
    EXPECT_EQ(last.text(0, 0, 80), kNoMemory + std::string(80 - kNoMemory.size(), ' '));
    for (int r = 1; r < 25; ++r) EXPECT_EQ(last.text(r, 0, 80), std::string(80, ' ')) << "row " << r;
    EXPECT_FALSE(last.cursor_visible);
    for (const CapturedFrame& f : log_.frames) EXPECT_TRUE(full_palette(f)) << "faded at " << f.time;
}

TEST_F(Lifecycle, ExactlyEnoughMemoryRuns) { EXPECT_EQ(run("Enter Esc", 96000), 100); }

TEST_F(Lifecycle, NormalEndLeavesTheFarewellLineAndTheNormalCursor)
{
    ASSERT_EQ(run("Enter wait:1000 Esc"), 100);
    platform::machine_advance(2 * platform::kFrameNs);  // let the final state be presented
    ASSERT_FALSE(log_.frames.empty());
    const CapturedFrame& last = log_.frames.back();

    EXPECT_EQ(last.text(0, 0, 15), kFarewell);
    for (int r = 0; r < 25; ++r) {
        for (int c = 0; c < 79; ++c) {
            if (r == 0 && c < 15) {
                EXPECT_EQ(last.attr(r, c), 0x0D) << r << "," << c;
                continue;
            }
            EXPECT_EQ(last.ch(r, c), 0x20) << r << "," << c;
            EXPECT_EQ(last.attr(r, c), 0x0D) << r << "," << c;
        }
        // The shake leaves the screen one column left: the right edge is the empty cell.
        EXPECT_EQ(last.ch(r, 79), 0) << "row " << r;
        EXPECT_EQ(last.attr(r, 79), 0) << "row " << r;
    }
    EXPECT_TRUE(last.cursor_visible);
    EXPECT_EQ(last.cursor_row, 1);
    EXPECT_EQ(last.cursor_col, 0);
    EXPECT_EQ(platform::video().cursor_start, 6);
    EXPECT_EQ(platform::video().cursor_end, 7);
    EXPECT_TRUE(full_palette(last));
    EXPECT_EQ(platform::console().attr, 0x07);
}

struct TitleKeyCase {
    const char* keys;
    int result;
    std::int16_t background;
};

// The title takes one byte: an extended key leaves its scan code for the menu, which reads
// it as an ordinary key.
TEST_F(Lifecycle, ExtendedKeyOnTheTitleLeavesItsScanCodeToTheMenu)
{
    const TitleKeyCase cases[] = {
        {"F1 Esc", 100, 0},                                    // 59 in the menu is a plain key: no push
        {"F1 F1 Esc", 100, 1},      {"Enter F1 Esc", 100, 1},  // F1 in the menu does push
        {"code:0 code:27", 100, 0},                            // a scan code of 27 is Esc to the menu
        {"code:0", 3, 0},
    };
    for (const TitleKeyCase& c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(run(c.keys), c.result);
        EXPECT_EQ(reader_state().background, c.background);
    }
}

// A run leaves its marks in the reader's state (the backdrop, the work buffer, the palette
// its fades kept); the next start of a test machine begins without any of them.
TEST_F(Lifecycle, TheNextStartBeginsWithAFreshReaderState)
{
    auto palette_kept = [] {
        const std::uint8_t* saved = work_buffer().savedPalette;
        return std::any_of(saved, saved + kDacBytes, [](std::uint8_t v) { return v != 0; });
    };
    ASSERT_EQ(run("Enter F1 Esc"), 100);
    ASSERT_EQ(reader_state().background, 1);
    ASSERT_NE(work_buffer().base, nullptr);
    ASSERT_TRUE(palette_kept());
    testing_support::start_machine({"", platform::kDefaultFreeMemory, &log_});
    EXPECT_EQ(reader_state().background, 0);
    EXPECT_EQ(work_buffer().base, nullptr);
    EXPECT_EQ(work_buffer().start, nullptr);
    EXPECT_FALSE(palette_kept());
}

TEST_F(Lifecycle, KeyPressedDuringTheTitleFadeInEndsTheTitleWhenTheFadeIsDone)
{
    // If the key were lost, the title would take Esc and the script would run out in the menu.
    ASSERT_EQ(run("wait:100 Enter wait:3000 Esc"), 100);

    const CapturedFrame* title_full = nullptr;
    const CapturedFrame* after = nullptr;
    for (const CapturedFrame& f : log_.frames) {
        if (!title_full) {
            if (std::memcmp(f.cells, title_screen, kScreenBytes) == 0 && full_palette(f)) title_full = &f;
        } else {
            after = &f;
            break;
        }
    }
    ASSERT_NE(title_full, nullptr) << "the title never stood at full colour";
    ASSERT_NE(after, nullptr);
    EXPECT_GE(title_full->time, 100 * kMs) << "the key came during the fade-in";
    EXPECT_LT(brightness(*after), brightness(*title_full)) << "the title fades out next";
    EXPECT_LT(after->time - title_full->time, 100 * kMs);
}

TEST_F(Lifecycle, EscFadesTheMenuOutBeforeTheFarewellAppearsAtOnce)
{
    ASSERT_EQ(run("Enter wait:2000 Esc"), 100);
    const platform::Nanos esc = 2000 * kMs;

    const CapturedFrame* farewell = nullptr;
    int previous = -1;
    int fading_frames = 0;
    for (const CapturedFrame& f : log_.frames) {
        if (f.time < esc) continue;
        if (shows_farewell(f)) {
            farewell = &f;
            break;
        }
        if (brightness(f) == 0) continue;  // black: nothing to see, whatever the cells hold
        EXPECT_EQ(f.text(0, 1, 11), "INFO./MISC.")
            << "the menu stays on screen while it fades, at " << f.time;
        if (previous >= 0) {
            EXPECT_LT(brightness(f), previous) << "at " << f.time;
        }
        previous = brightness(f);
        ++fading_frames;
    }
    ASSERT_NE(farewell, nullptr);
    // 63 steps of 5 ms, frames every 14.27 ms.
    EXPECT_GE(farewell->time - esc, 63 * 5 * kMs);
    EXPECT_GE(fading_frames, 20);
    EXPECT_TRUE(full_palette(*farewell)) << "the farewell line is not faded in";
}

}  // namespace
