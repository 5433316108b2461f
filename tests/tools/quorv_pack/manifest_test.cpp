// SPDX-License-Identifier: BSD-2-Clause
// Reading the manifest: what is skipped, how paths resolve, and bad lines.
#include "tools/quorv_pack/manifest.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

TEST(Manifest, SkipsCommentsAndBlanksAndResolvesFromItsDirectory)
{
    std::string text = "# the issue\r\n"
                       "\n"
                       "art/cover.ans\r\n"
                       "   text/intro.txt  \n"
                       "\t# indented comment\n"
                       "/abs/screen.bin\n"
                       "name with spaces.txt";
    pack::Manifest m = pack::parse_manifest(packtest::bytes_of(text), "/src/issue/list.manifest");
    ASSERT_TRUE(m.ok) << pack::describe(m.problem);
    EXPECT_EQ(m.sources, (std::vector<std::string>{"/src/issue/art/cover.ans", "/src/issue/text/intro.txt",
                                                   "/abs/screen.bin", "/src/issue/name with spaces.txt"}));
    EXPECT_EQ(m.lines, (std::vector<long>{3, 4, 6, 7}));
}

TEST(Manifest, InTheCurrentDirectoryPathsStayAsWritten)
{
    pack::Manifest m = pack::parse_manifest(packtest::bytes_of("a.ans\n"), "list");
    ASSERT_TRUE(m.ok);
    EXPECT_EQ(m.sources, std::vector<std::string>{"a.ans"});
}

TEST(Manifest, ControlByteInAPathIsRefusedWithItsPlace)
{
    std::string text = "a.ans\n  b\x01"
                       "c.ans\n";
    pack::Manifest m = pack::parse_manifest(packtest::bytes_of(text), "m.txt");
    ASSERT_FALSE(m.ok);
    EXPECT_EQ(pack::describe(m.problem), "m.txt:2:4: control byte 0x01 in a source path");
    // A NUL would silently shorten the name that gets opened.
    m = pack::parse_manifest(packtest::bytes_of(std::string("x.ans\0.txt", 10)), "m.txt");
    EXPECT_FALSE(m.ok);
}

}  // namespace
