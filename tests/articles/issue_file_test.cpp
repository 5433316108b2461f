// SPDX-License-Identifier: BSD-2-Clause
// The issue a data file carries: read before the title and shown from then on, its screens
// and rows where its head says; a file of rows only stays the magazine's; a head cut short,
// one that does not read as an issue, or rows that are not there are the data file's damage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "articles/articles.h"
#include "common/contents.h"
#include "issue/data_file.h"
#include "issue/issue_text.h"
#include "tests/articles/viewer_fixture.h"

namespace article_tests {
namespace {

using testing_support::DataDir;
using testing_support::run_until_exit;

const std::string kDamaged = "Fuckin' QUORV data file is damaged, ya dope.";

// A data file with a head: the descriptor, screens whose every byte is their role's number
// plus 1, and `rows` rows whose first cell holds their number.
std::vector<std::uint8_t> carrying(const std::string& descriptor, std::uint32_t rows)
{
    std::vector<std::uint8_t> d(std::begin(issue::kIssueMark), std::end(issue::kIssueMark));
    auto n = static_cast<std::uint32_t>(descriptor.size());
    for (int k = 0; k < 4; ++k) d.push_back(static_cast<std::uint8_t>(n >> (8 * k)));
    d.insert(d.end(), descriptor.begin(), descriptor.end());
    for (int s = 0; s < issue::kScreenCount; ++s)
        d.insert(d.end(), issue::screen_bytes(s), static_cast<std::uint8_t>(s + 1));
    for (std::uint32_t r = 0; r < rows; ++r) {
        d.push_back(static_cast<std::uint8_t>('A' + r));
        d.insert(d.end(), kRowBytes - 1, 0x07);
    }
    return d;
}

const std::string kZine = "issue ZINE\nmenu 2 2 12 NEWS\narticle text 2 First\narticle art 3 Second\n";

// Runs the reading on a fresh machine over the data; the exit code, -1 when it returned.
int read_issue(const std::vector<std::uint8_t>& data)
{
    DataDir dir(data);
    testing_support::start_machine();
    return run_until_exit([] { read_issue_of_data_file(); });
}

TEST(IssueFile, ItsIssueScreensAndRowsAreShown)
{
    std::vector<std::uint8_t> data = carrying(kZine, 5);
    DataDir dir(data);
    testing_support::start_machine();
    ASSERT_EQ(run_until_exit([] { read_issue_of_data_file(); }), -1);
    EXPECT_EQ(shown_issue().name, "ZINE");
    EXPECT_EQ(issue_screen(issue::kTitleScreen)[0], 1);
    EXPECT_EQ(issue_screen(issue::kBackdrop3)[3999], 4);
    EXPECT_EQ(issue_screen(issue::kHeaderScreen)[1919], 6);
    take_work_buffer();
    EXPECT_EQ(load_article(2), 3u);
    EXPECT_EQ(work_buffer().start[0], 'C');  // article 2 starts after article 1's two rows
    EXPECT_EQ(load_article(3), 0u);          // no third article
}

// A head held in memory (the page builds it in) is taken whole, or not at all.
TEST(IssueFile, AHeadInMemoryIsTakenOnlyWhole)
{
    testing_support::start_machine();
    std::vector<std::uint8_t> head = carrying(kZine, 0);
    EXPECT_FALSE(show_issue_head(head.data(), head.size() - 1));
    EXPECT_FALSE(show_issue_head(head.data(), 10));
    EXPECT_EQ(shown_issue().name, "QUORV");
    head.push_back(0);
    EXPECT_FALSE(show_issue_head(head.data(), head.size()));
    head.pop_back();
    ASSERT_TRUE(show_issue_head(head.data(), head.size()));
    EXPECT_EQ(shown_issue().name, "ZINE");
    EXPECT_EQ(issue_screen(issue::kRosterScreen)[0], 5);
}

TEST(IssueFile, AFileOfRowsOnlyStaysTheMagazines)
{
    for (const auto& data : {testing_support::labelled_data_file(), std::vector<std::uint8_t>{'Q', 'U'}}) {
        EXPECT_EQ(read_issue(data), -1);
        EXPECT_EQ(shown_issue().name, "QUORV");
        EXPECT_EQ(shown_index().rows, 3497u);
    }
}

TEST(IssueFile, ADamagedHeadEndsTheProgramWithTheDamagedMessage)
{
    const std::vector<std::uint8_t> good = carrying(kZine, 5);
    const std::size_t text_end = 16 + kZine.size();
    std::vector<std::uint8_t> over = good;
    over[15] = 0x7F;  // a length of some 2 GB
    const struct {
        const char* what;
        std::vector<std::uint8_t> data;
    } cases[] = {
        {"cut in the length", {good.begin(), good.begin() + 14}},
        {"cut in the descriptor", {good.begin(), good.begin() + static_cast<long>(text_end) - 3}},
        {"cut in the screens", {good.begin(), good.begin() + static_cast<long>(text_end) + 5000}},
        {"a length past the most", over},
        {"a descriptor that is no issue", carrying("issue ZINE\nmenu 2 2 12 NEWS\n", 5)},
        {"a descriptor past a limit", carrying("issue Z\nmenu 2 2 12 NEWS\narticle text 601 Long\n", 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(read_issue(c.data), 1);
        EXPECT_EQ(testing_support::screen_text(1, 0, static_cast<int>(kDamaged.size())), kDamaged);
    }
}

// The descriptor says there are more rows than the file holds: the article that reaches past
// its end is the damage, found when it is opened, as in a short file of rows only.
TEST(IssueFile, RowsTheFileDoesNotHoldAreDamage)
{
    DataDir dir(carrying(kZine, 4));
    testing_support::start_machine();
    ASSERT_EQ(run_until_exit([] { read_issue_of_data_file(); }), -1);
    take_work_buffer();
    EXPECT_EQ(run_until_exit([] { load_article(1); }), -1);
    EXPECT_EQ(run_until_exit([] { load_article(2); }), 1);
    EXPECT_EQ(testing_support::screen_text(1, 0, static_cast<int>(kDamaged.size())), kDamaged);
}

}  // namespace
}  // namespace article_tests
