// SPDX-License-Identifier: BSD-2-Clause
// Shared by the article tests: a headless machine with the work buffer reserved as the entry
// reserves it, a labelled data file in the working directory, and ways to tell which article
// rows the screen (or a captured frame) shows.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "articles/article_table.h"
#include "articles/articles.h"
#include "common/work_buffer.h"
#include "platform/pc/machine.h"
#include "platform/pc/services.h"
#include "platform/pc/vga_palette.h"
#include "tests/support/test_machine.h"

namespace article_tests {

using testing_support::CapturedFrame;
using testing_support::DataDir;
using testing_support::FrameLog;

constexpr platform::Nanos kMs = 1'000'000;

// The 16 text colours after a mode-3 set, 6-bit R, G, B.
inline constexpr const auto& kStandardPalette = platform::kVgaColours;

inline bool palette_is(const CapturedFrame& f, const std::uint8_t (&p)[16][3])
{
    for (int c = 0; c < 16; ++c)
        for (int k = 0; k < 3; ++k)
            if (f.palette[c][k] != p[c][k]) return false;
    return true;
}

inline bool palette_is_black(const CapturedFrame& f)
{
    for (int c = 0; c < 16; ++c)
        for (int k = 0; k < 3; ++k)
            if (f.palette[c][k] != 0) return false;
    return true;
}

// The article row (counted from the article's first row) that a screen row holds, or -1 when
// it holds anything else.  A labelled row repeats its label's low byte after the label, which
// tells it from a blank row whose bytes happen to read as a label.
inline long article_row_at(const std::uint8_t* cells, int screen_row, int article)
{
    const std::uint8_t* row = cells + static_cast<std::size_t>(screen_row) * kRowBytes;
    std::uint32_t label = testing_support::row_label(row);
    std::uint32_t start = article_table().start_row[article - 1];
    if (label < start || label >= start + article_table().row_count[article - 1]) return -1;
    for (std::uint32_t i = 2; i < kRowBytes; ++i)
        if (row[i] != (label & 0xFF)) return -1;
    return static_cast<long>(label - start);
}

// The top row of a window of `count` screen rows from `first`, when every one of them holds
// the next article row; -1 otherwise.
inline long window_top(const std::uint8_t* cells, int first, int count, int article)
{
    long top = article_row_at(cells, first, article);
    if (top < 0) return -1;
    for (int i = 1; i < count; ++i)
        if (article_row_at(cells, first + i, article) != top + i) return -1;
    return top;
}

// As window_top, but the window's first and last rows are not looked at: a frame taken while
// a paging step is writing its incoming row at either edge still counts.
inline long inner_window_top(const std::uint8_t* cells, int first, int count, int article)
{
    long inner = window_top(cells, first + 1, count - 2, article);
    return inner < 1 ? -1 : inner - 1;
}

inline bool row_is_blank(const std::uint8_t* cells, int screen_row)
{
    for (int c = 0; c < 80; ++c)
        if (cells[screen_row * kRowBytes + c * 2] != 0x20) return false;
    return true;
}

// Reserves the work buffer as the entry does at start-up; the test stops if it cannot.
inline void take_work_buffer() { ASSERT_TRUE(reserve_work_buffer()); }

// A fresh machine and a data file for each test; run() starts the machine with a key script
// and returns the exit code (3 when the script ran out, -1 when the viewer returned).
class ViewerTest : public ::testing::Test {
protected:
    int run(const std::string& keys, const std::function<void()>& view)
    {
        log_.frames.clear();
        testing_support::start_machine({keys, platform::kDefaultFreeMemory, &log_});
        take_work_buffer();
        return testing_support::run_until_exit(view);
    }

    // The first moment (whole ms) at which the screen row `bottom` shows article row k while
    // an uninterrupted scroll-in is running: a key pressed then stops the scroll-in at row k.
    long scroll_in_key_time_ms(const std::function<void()>& view, int article, int bottom, long k)
    {
        run("", view);
        for (const CapturedFrame& f : log_.frames)
            if (article_row_at(f.cells, bottom, article) == k) return static_cast<long>(f.time / kMs);
        ADD_FAILURE() << "no frame showed row " << k << " at screen row " << bottom;
        return 0;
    }

    DataDir dir_{testing_support::labelled_data_file()};
    FrameLog log_;
};

}  // namespace article_tests
