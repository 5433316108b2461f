// SPDX-License-Identifier: BSD-2-Clause
// quorv-pack --issue: the example issue builds into a data file whose head carries its
// descriptor and screens, and a manifest with a fault gets one message naming its line and
// no file at all.
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

#include "issue/data_file.h"
#include "issue/issue_text.h"
#include "test_support.h"
#include "tools/quorv_pack/cli.h"

namespace {

using packtest::ScratchDir;

int pack_issue(const std::string& manifest, const std::string& output, std::string& err)
{
    std::ostringstream out, e;
    int code = pack::run_quorv_pack({"--issue", manifest, "-o", output}, out, e);
    err = e.str();
    return code;
}

TEST(PackIssue, TheExampleCarriesItsDescriptorScreensAndRows)
{
    ScratchDir dir;
    std::string err;
    ASSERT_EQ(pack_issue(QUORV_EXAMPLES "/nightjar/issue.manifest", dir.file("nj.dat"), err), 0) << err;
    EXPECT_EQ(err, "");
    std::vector<std::uint8_t> data = packtest::read_bytes(dir.file("nj.dat"));
    ASSERT_GT(data.size(), 16u);
    ASSERT_TRUE(std::equal(std::begin(issue::kIssueMark), std::end(issue::kIssueMark), data.begin()));
    std::uint32_t length =
        data[12] | data[13] << 8 | data[14] << 16 | static_cast<std::uint32_t>(data[15]) << 24;
    issue::IssueText t = issue::parse_issue_text(std::string(data.begin() + 16, data.begin() + 16 + length),
                                                 issue::TextForm::kDescriptor);
    ASSERT_TRUE(t.ok) << t.error;
    EXPECT_EQ(t.issue.name, "NIGHTJAR #1");
    ASSERT_EQ(t.issue.articles.size(), 3u);
    EXPECT_EQ(t.issue.articles[2].viewer, issue::Viewer::kTall);
    std::uint32_t rows = 0;
    for (const issue::Article& a : t.issue.articles) rows += a.rows;
    EXPECT_EQ(data.size(), issue::rows_offset(length) + rows * 160u);
    // The menu bar is drawn over each backdrop's first row: "NEWS" from column 2, the one
    // backdrop given used for all three.
    for (int b = issue::kBackdrop1; b <= issue::kBackdrop3; ++b) {
        std::size_t at = 16 + length + 4000u * static_cast<std::size_t>(b);
        EXPECT_EQ(
            std::string(data.begin() + static_cast<long>(at) + 2, data.begin() + static_cast<long>(at) + 10),
            std::string("N\x0F"
                        "E\x07"
                        "W\x07"
                        "S\x08",
                        8));
    }
}

// Each case spoils a good manifest in one way: one message, with the line; nothing written.
TEST(PackIssue, AFaultyManifestIsNamedAtItsLineAndNothingIsWritten)
{
    ScratchDir dir;
    packtest::write_text(dir.file("one.txt"), "Hello\n");
    packtest::write_text(dir.file("short.txt"), "one row\n");
    const std::string good = "issue ZINE\n"               // 1
                             "menu 2 2 12 NEWS\n"         // 2
                             "article text one.txt A\n";  // 3
    const struct {
        const char* what;
        std::string manifest;
        const char* says;
    } cases[] = {
        {"a missing source", good + "article art gone.ans B\n", ":4: "},
        {"a source of no known kind", good + "article art one.doc B\n", ":4: "},
        {"a duplicate label", good + "article text one.txt A\n", ":4: the label 'A' is its menu's already"},
        {"a label too long", good + "article text one.txt Much too long\n", ":4: the label"},
        {"a menu past the bar's width", good + "menu 75 2 12 TOOLONG\narticle text one.txt B\n",
         ":4: the title"},
        {"an unknown viewer", good + "article movie one.txt B\n", ":4: unknown viewer 'movie'"},
        {"a screen of the wrong size", good + "screen title short.txt\n",
         ":4: the title screen has 1 rows, not 25"},
        {"an unknown screen", good + "screen logo one.txt\n", ":4: unknown screen 'logo'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        packtest::write_text(dir.file("issue.manifest"), c.manifest);
        std::string err;
        EXPECT_EQ(pack_issue(dir.file("issue.manifest"), dir.file("out.dat"), err), 1);
        EXPECT_NE(err.find("issue.manifest" + std::string(c.says)), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;  // the fault, then "not written"
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.dat")));
    }
    packtest::write_text(dir.file("issue.manifest"), good);
    std::string err;
    EXPECT_EQ(pack_issue(dir.file("issue.manifest"), dir.file("out.dat"), err), 0) << err;
}

}  // namespace
