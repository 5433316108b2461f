// Replacing the output: all of the new file or none of it, and never a stray temporary.
#include "tools/quorv_pack/atomic_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "test_support.h"

namespace {

using packtest::ScratchDir;

TEST(AtomicWrite, ReplacesTheFileWithExactlyTheNewBytes)
{
    ScratchDir dir;
    std::string out = dir.file("quorv.dat");
    packtest::write_text(out, "old contents that are longer than the new ones");
    std::vector<std::uint8_t> data = packtest::bytes_of(std::string("new\0bytes", 9));
    std::string why;
    ASSERT_TRUE(pack::write_atomically(out, data, why)) << why;
    EXPECT_EQ(packtest::read_bytes(out), data);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"quorv.dat"});
}

TEST(AtomicWrite, NewFileFollowsTheUmask)
{
    ScratchDir dir;
    mode_t old = ::umask(027);
    std::string why;
    bool ok = pack::write_atomically(dir.file("f.bin"), packtest::bytes_of("x"), why);
    ::umask(old);
    ASSERT_TRUE(ok) << why;
    struct stat st;
    ASSERT_EQ(::stat(dir.file("f.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// The rename is the last step; making it fail (a directory stands where the file should go)
// shows that everything written before it is cleaned away.
TEST(AtomicWrite, FailedRenameRemovesTheTemporary)
{
    ScratchDir dir;
    ASSERT_EQ(::mkdir(dir.file("quorv.dat").c_str(), 0755), 0);
    packtest::write_text(dir.file("quorv.dat/keep"), "kept");
    std::string why;
    EXPECT_FALSE(pack::write_atomically(dir.file("quorv.dat"), packtest::bytes_of("data"), why));
    EXPECT_NE(why.find("rename"), std::string::npos) << why;
    EXPECT_EQ(dir.names(), std::vector<std::string>{"quorv.dat"});
    EXPECT_EQ(packtest::read_bytes(dir.file("quorv.dat/keep")), packtest::bytes_of("kept"));
}

TEST(AtomicWrite, MissingDirectoryIsReported)
{
    ScratchDir dir;
    std::string why;
    EXPECT_FALSE(pack::write_atomically(dir.file("no/such/quorv.dat"), packtest::bytes_of("d"), why));
    EXPECT_NE(why.find("temporary"), std::string::npos) << why;
    EXPECT_TRUE(dir.names().empty());
}

}  // namespace
