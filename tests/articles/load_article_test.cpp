// SPDX-License-Identifier: BSD-2-Clause
// Loading articles: each article is the exact run of rows the table gives, read into the
// start of the work buffer from a data file in the working directory, and a missing or
// short data file stops the program with its message on the second screen row.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/articles/viewer_fixture.h"

namespace article_tests {
namespace {

using testing_support::labelled_data_file;
using testing_support::run_until_exit;
using testing_support::screen_attr;
using testing_support::screen_text;

constexpr std::size_t kFileBytes = 559520;
const std::string kMissing = "Fuckin' QUORV data file is missing, ya dope.";
const std::string kDamaged = "Fuckin' QUORV data file is damaged, ya dope.";

struct Placement {
    int article;
    std::uint32_t start_row;
    std::uint32_t row_count;
};

// Where the articles lie in quorv.dat: the layout every data file of the issue has.
const Placement kLayout[] = {
    {1, 0, 50},      {2, 50, 86},     {3, 136, 75},    {4, 211, 16},    {5, 227, 151},   {6, 378, 119},
    {7, 497, 163},   {8, 660, 146},   {9, 806, 104},   {10, 910, 199},  {11, 1109, 85},  {12, 1194, 185},
    {13, 1379, 123}, {14, 1502, 200}, {15, 1702, 61},  {16, 1763, 157}, {17, 1920, 198}, {18, 2118, 108},
    {19, 2226, 92},  {20, 2318, 112}, {21, 2430, 139}, {22, 2569, 138}, {23, 2707, 164}, {24, 2871, 199},
    {25, 3070, 11},  {26, 3081, 99},  {27, 3180, 115}, {28, 3295, 86},  {29, 3381, 116},
};

int open_descriptors()
{
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

class LoadArticle : public ::testing::Test {
protected:
    void use_data(const std::vector<std::uint8_t>& data, bool present = true)
    {
        dir_.emplace(data, present);
        testing_support::start_machine();
        take_work_buffer();
    }

    std::optional<DataDir> dir_;
};

TEST_F(LoadArticle, EachArticleIsItsRunOfRowsAtTheStartOfTheBuffer)
{
    std::vector<std::uint8_t> data = labelled_data_file();
    ASSERT_EQ(data.size(), kFileBytes);
    use_data(data);
    for (const Placement& p : kLayout) {
        SCOPED_TRACE("article " + std::to_string(p.article));
        std::memset(work_buffer().start, 0xA5, kWorkBufferBytes);
        std::uint32_t rows = load_article(p.article);
        EXPECT_EQ(rows, p.row_count);
        std::size_t bytes = static_cast<std::size_t>(p.row_count) * kRowBytes;
        EXPECT_EQ(std::memcmp(work_buffer().start,
                              data.data() + static_cast<std::size_t>(p.start_row) * kRowBytes, bytes),
                  0);
        // Not one byte more than the article is read.
        EXPECT_EQ(work_buffer().start[bytes], 0xA5);
        EXPECT_EQ(work_buffer().cursor, work_buffer().start);
    }
}

TEST_F(LoadArticle, ClearsTheScreenAndClosesTheFile)
{
    use_data(labelled_data_file());
    std::memset(text_buffer, 'X', 4000);
    int before = open_descriptors();
    load_article(7);
    EXPECT_EQ(open_descriptors(), before);
    for (int r = 0; r < 25; ++r) {
        EXPECT_EQ(screen_text(r, 0, 80), std::string(80, ' ')) << "row " << r;
        for (int c = 0; c < 80; ++c) ASSERT_EQ(screen_attr(r, c), platform::console().attr) << r << "," << c;
    }
}

TEST_F(LoadArticle, ShortArticleAfterLongOneLeavesTheRestOfTheLongOne)
{
    std::vector<std::uint8_t> data = labelled_data_file();
    use_data(data);
    ASSERT_EQ(load_article(14), 200u);
    ASSERT_EQ(load_article(25), 11u);
    for (std::uint32_t k = 0; k < 200; ++k) {
        std::uint32_t expected = k < 11 ? 3070 + k : 1502 + k;
        ASSERT_EQ(testing_support::row_label(work_buffer().start + k * kRowBytes), expected)
            << "buffer row " << k;
    }
}

TEST_F(LoadArticle, MissingDataFileStopsWithMessageOnSecondRow)
{
    use_data({}, false);
    std::memset(text_buffer, 'X', 4000);
    EXPECT_EQ(run_until_exit([] { load_article(3); }), 1);
    EXPECT_EQ(screen_text(0, 0, 80), std::string(80, ' '));
    EXPECT_EQ(screen_text(1, 0, static_cast<int>(kMissing.size())), kMissing);
    EXPECT_EQ(screen_text(1, static_cast<int>(kMissing.size()), 4), "    ");
    EXPECT_EQ(platform::video().cursor_row[0], 2);
    EXPECT_EQ(platform::video().cursor_col[0], 0);
}

struct FileSizeCase {
    const char* what;
    std::size_t size;
    int article;
    int exit_code;  // -1: the load returns
};

TEST_F(LoadArticle, DataFileThatEndsEarlyIsReportedDamaged)
{
    const FileSizeCase cases[] = {
        {"one row short, last article", kFileBytes - kRowBytes, 29, 1},
        {"one byte short, last article", kFileBytes - 1, 29, 1},
        {"one row short, article before it", kFileBytes - kRowBytes, 28, -1},
        {"empty file", 0, 1, 1},
        {"ends inside the first article", 4000, 1, 1},
        {"longer than the issue", kFileBytes + 4000, 29, -1},
    };
    std::vector<std::uint8_t> full = labelled_data_file();
    full.resize(kFileBytes + 4000, 0x55);
    for (const FileSizeCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> data(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(c.size));
        use_data(data);
        std::uint32_t rows = 0;
        EXPECT_EQ(run_until_exit([&] { rows = load_article(c.article); }), c.exit_code);
        if (c.exit_code == 1) {
            EXPECT_EQ(screen_text(1, 0, static_cast<int>(kDamaged.size())), kDamaged);
            EXPECT_EQ(screen_text(0, 0, 80), std::string(80, ' '));
        } else {
            EXPECT_EQ(rows, article_table().row_count[c.article - 1]);
            EXPECT_EQ(testing_support::row_label(work_buffer().start + (rows - 1) * kRowBytes),
                      article_table().start_row[c.article - 1] + rows - 1);
        }
        dir_.reset();
    }
}

// The menu offers only 1-29 and 99; any other number gives an empty article, and the viewers
// go straight back without waiting for a key.
TEST_F(LoadArticle, NumbersOutsideTheTableLoadNothing)
{
    use_data(labelled_data_file());
    for (int n : {0, 30, 50, -1, 98}) {
        SCOPED_TRACE("article " + std::to_string(n));
        std::memset(text_buffer, 'X', 4000);
        EXPECT_EQ(load_article(n), 0u);
        EXPECT_EQ(screen_text(0, 0, 80), std::string(80, ' '));
        EXPECT_EQ(run_until_exit([n] { view_text_article(n); }), -1);
        EXPECT_EQ(run_until_exit([n] { view_art_article(n); }), -1);
    }
}

// Whichever viewer opens an article, a missing data file ends the program on the cleared
// screen before any fade; the tall piece's viewer has already switched to 50 rows by then.
TEST(MissingDataFile, EndsEveryViewerBeforeAnyFade)
{
    struct Case {
        const char* what;
        std::int16_t (*viewer)(int);
        int article;
        int rows;
    };
    const Case cases[] = {
        {"prose", view_text_article, 1, 25},
        {"notes through the art viewer", view_art_article, 4, 25},
        {"art piece", view_art_article, 8, 25},
        {"tall piece", view_art_article, 17, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataDir dir({}, false);
        FrameLog log;
        testing_support::start_machine({"Esc", platform::kDefaultFreeMemory, &log});
        take_work_buffer();
        EXPECT_EQ(run_until_exit([&] { c.viewer(c.article); }), 1);
        ASSERT_FALSE(log.frames.empty());
        const CapturedFrame& last = log.frames.back();
        EXPECT_EQ(last.rows, c.rows);
        EXPECT_EQ(last.text(1, 0, static_cast<int>(kMissing.size())), kMissing);
        for (const CapturedFrame& f : log.frames)
            EXPECT_TRUE(palette_is(f, kStandardPalette)) << "at " << f.time;
    }
}

}  // namespace
}  // namespace article_tests
