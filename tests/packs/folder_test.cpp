// SPDX-License-Identifier: BSD-2-Clause
// A folder listed as a pack: what is read, and what is set aside with a note (links out of
// it, FIFOs, folders past the first level, files past the size cap), nothing opened that
// could block or lead outside.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "packs/folder.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Scratch {
    testing_support::TempDir folder{"quorv-packs"};
    fs::path dir = folder.path();
    void file(const std::string& name, const std::string& bytes) const
    {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
};

std::vector<std::string> names(const packs::Listing& l)
{
    std::vector<std::string> out;
    for (const packs::Member& m : l.members) out.push_back(m.name);
    return out;
}

bool noted(const packs::Listing& l, const std::string& part)
{
    return std::any_of(l.notes.begin(), l.notes.end(),
                       [&](const std::string& n) { return n.find(part) != std::string::npos; });
}

TEST(FolderListing, ReadsRegularFilesOneLevelDeepAndSetsTheRestAside)
{
    Scratch s;
    Scratch outside;
    outside.file("secret.ans", "outside");
    s.file("a.ans", "A");
    s.file("sub/b.ans", "B");
    s.file("sub/deeper/c.ans", "C");
    ::symlink("a.ans", (s.dir / "inside.ans").c_str());
    ::symlink((outside.dir / "secret.ans").c_str(), (s.dir / "out.ans").c_str());
    ::symlink("../", (s.dir / "sub/up").c_str());
    ::mkfifo((s.dir / "pipe.ans").c_str(), 0600);

    packs::Listing l = packs::list_folder(s.dir);
    ASSERT_TRUE(l.ok) << l.error;
    EXPECT_EQ(names(l), (std::vector<std::string>{"a.ans", "inside.ans", "sub/b.ans"}));
    struct Case {
        const char* note;
    };
    const Case set_aside[] = {
        {"out.ans: a link out of the folder, not followed"},
        {"sub/up: a link"},
        {"pipe.ans: not a regular file"},
        {"sub/deeper/: not opened, folders are read one level deep"},
    };
    for (const Case& c : set_aside) EXPECT_TRUE(noted(l, c.note)) << c.note;

    std::vector<std::uint8_t> bytes;
    std::string why;
    ASSERT_TRUE(l.members[1].read(bytes, why)) << why;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "A");  // the link inside is followed
}

TEST(FolderListing, RefusesWhatItCannotReadSafely)
{
    Scratch s;
    s.file("big.bin", std::string(packs::kMostMemberBytes + 1, 'x'));
    ::mkfifo((s.dir / "pipe").c_str(), 0600);
    std::vector<std::uint8_t> bytes;
    std::string why;
    EXPECT_FALSE(packs::read_regular_file(s.dir / "big.bin", packs::kMostMemberBytes, bytes, why));
    EXPECT_NE(why.find("past the"), std::string::npos) << why;
    EXPECT_TRUE(bytes.empty());
    // A FIFO with no writer: opened without blocking and refused.
    EXPECT_FALSE(packs::read_regular_file(s.dir / "pipe", packs::kMostMemberBytes, bytes, why));
    EXPECT_NE(why.find("not a regular file"), std::string::npos) << why;

    packs::Listing missing = packs::list_folder(s.dir / "nowhere");
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find("nowhere"), std::string::npos);
}

TEST(FolderListing, AFolderOfManyFilesIsListedToTheCap)
{
    Scratch s;
    const std::size_t extra = 5;
    for (std::size_t i = 0; i < packs::kMostMembers + extra; ++i)
        s.file("p" + std::to_string(i) + ".ans", "");
    packs::Listing l = packs::list_folder(s.dir);
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.members.size(), packs::kMostMembers);
    EXPECT_TRUE(noted(l, std::to_string(extra) + " more files not listed"));
}

}  // namespace
