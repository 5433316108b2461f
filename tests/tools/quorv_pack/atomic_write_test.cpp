// SPDX-License-Identifier: BSD-2-Clause
// Replacing the output: all of the new file or none of it, and never a stray temporary.
#include "tools/quorv_pack/atomic_write.h"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "test_support.h"
#include "tests/support/other_user.h"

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

// The rename would put a plain file where a pipe or a device was (-o /dev/null as root).
TEST(AtomicWrite, APipeNamedAsTheOutputIsNeverReplaced)
{
    ScratchDir dir;
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0644), 0);
    ASSERT_EQ(::symlink(dir.file("pipe").c_str(), dir.file("link").c_str()), 0);
    for (const char* name : {"pipe", "link"}) {
        std::string why;
        EXPECT_FALSE(pack::write_atomically(dir.file(name), packtest::bytes_of("data"), why)) << name;
        EXPECT_NE(why.find("not a regular file"), std::string::npos) << why;
    }
    struct stat st;
    ASSERT_EQ(::lstat(dir.file("pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::lstat(dir.file("link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"link", "pipe"}));
}

TEST(AtomicWrite, MissingDirectoryIsReported)
{
    ScratchDir dir;
    std::string why;
    EXPECT_FALSE(pack::write_atomically(dir.file("no/such/quorv.dat"), packtest::bytes_of("d"), why));
    EXPECT_NE(why.find("temporary"), std::string::npos) << why;
    EXPECT_TRUE(dir.names().empty());
}

// The two ways a new file is written: unnamed until it is complete, where the file system
// has O_TMPFILE, and under a hidden name elsewhere.
enum class Way { unnamed, named };

void PrintTo(Way w, std::ostream* os) { *os << (w == Way::unnamed ? "unnamed" : "named"); }

class AtomicWriteWays : public testing::TestWithParam<Way> {
protected:
    void SetUp() override
    {
        if (GetParam() == Way::unnamed) {
            int fd = ::open(dir.path().c_str(), O_TMPFILE | O_WRONLY, 0600);
            if (fd < 0) GTEST_SKIP() << "no unnamed temporary files on this file system";
            ::close(fd);
        }
        hooks.named_temporary = GetParam() == Way::named;
    }

    ScratchDir dir;
    pack::AtomicWriteHooks hooks;
};

// A kill -9 at the worst moment: the new bytes written and flushed, not yet in place.  The
// old file stays as it was; only the named way can leave a temporary, and the next run for
// the same output removes it.
TEST_P(AtomicWriteWays, KillNineLeavesTheOldFileAndNoTemporaryForLong)
{
    std::string out = dir.file("quorv.dat");
    packtest::write_text(out, "old");
    pack::AtomicWriteHooks killed = hooks;
    killed.on_written = [] { ::raise(SIGKILL); };
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::string why;
        pack::write_atomically(out, packtest::bytes_of("new data"), why, &killed);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    EXPECT_EQ(packtest::read_bytes(out), packtest::bytes_of("old"));
    std::vector<std::string> names = dir.names();
    if (GetParam() == Way::unnamed) {
        EXPECT_EQ(names, std::vector<std::string>{"quorv.dat"});
    } else {
        ASSERT_EQ(names.size(), 2u);
        EXPECT_EQ(names[0].rfind(".quorv.dat.tmp-", 0), 0u) << names[0];
    }
    std::string why;
    ASSERT_TRUE(pack::write_atomically(out, packtest::bytes_of("newer"), why, &hooks)) << why;
    EXPECT_EQ(dir.names(), std::vector<std::string>{"quorv.dat"});
    EXPECT_EQ(packtest::read_bytes(out), packtest::bytes_of("newer"));
}

// The replaced file's permission bits, whatever the umask says.
TEST_P(AtomicWriteWays, KeepsThePermissionBitsOfTheFileItReplaces)
{
    std::string out = dir.file("quorv.dat");
    mode_t old_mask = ::umask(022);
    for (mode_t mode : {0600, 0640, 0664, 0444}) {
        // A file its owner may not write is replaced only by root, as cp replaces it.
        if (mode == 0444 && ::geteuid() != 0) continue;
        packtest::write_text(out, "old");
        ASSERT_EQ(::chmod(out.c_str(), mode), 0);
        std::string why;
        ASSERT_TRUE(pack::write_atomically(out, packtest::bytes_of("new"), why, &hooks)) << why;
        struct stat st;
        ASSERT_EQ(::stat(out.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, mode) << std::oct << mode;
    }
    ::umask(old_mask);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"quorv.dat"});
}

// A file written in pieces, more than its buffer holds: nothing at the output's name until
// it is committed, and a file dropped uncommitted leaves the old one and no temporary.
TEST_P(AtomicWriteWays, AFileWrittenInPiecesAppearsWholeOrNotAtAll)
{
    std::string out = dir.file("long.gif");
    packtest::write_text(out, "old");
    std::vector<std::uint8_t> all;
    for (int piece = 0; piece < 600; ++piece) {
        std::vector<std::uint8_t> p(255, static_cast<std::uint8_t>(piece));
        all.insert(all.end(), p.begin(), p.end());
    }
    for (bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "dropped");
        {
            pack::AtomicFile file;
            std::string why;
            ASSERT_TRUE(file.open(out, why, &hooks)) << why;
            for (std::size_t at = 0; at < all.size(); at += 255)
                ASSERT_TRUE(file.write(std::span(all).subspan(at, 255), why)) << why;
            EXPECT_EQ(packtest::read_bytes(out), packtest::bytes_of("old"));
            if (commit) {
                ASSERT_TRUE(file.commit(why)) << why;
            }
        }
        EXPECT_EQ(packtest::read_bytes(out), commit ? all : packtest::bytes_of("old"));
        EXPECT_EQ(dir.names(), std::vector<std::string>{"long.gif"});
    }
}

// Any name the file system takes is written, however little room it leaves for the
// temporary's longer name: 243 bytes leave just enough, 244 and 255 none.
TEST_P(AtomicWriteWays, ALongNameTheFileSystemTakesIsWritten)
{
    for (std::size_t length : {243u, 244u, 255u}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 4, 'n') + ".png";
        std::string why;
        for (const char* bytes : {"old", "new"})
            ASSERT_TRUE(pack::write_atomically(dir.file(name), packtest::bytes_of(bytes), why, &hooks))
                << why;
        EXPECT_EQ(packtest::read_bytes(dir.file(name)), packtest::bytes_of("new"));
        EXPECT_EQ(dir.names(), std::vector<std::string>{name});
        ::unlink(dir.file(name).c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(Both, AtomicWriteWays, testing::Values(Way::unnamed, Way::named),
                         [](const testing::TestParamInfo<Way>& info) {
                             return info.param == Way::unnamed ? "Unnamed" : "Named";
                         });

// A file the user may not write is left as it was, as cp leaves it, though the directory
// would let the rename replace it; one the user may write is replaced.  Run as a user other
// than root, since root may write any file.
TEST(AtomicWrite, AFileTheUserMayNotWriteIsRefused)
{
    const bool switching = quorvtest::can_switch_user();
    const uid_t user = switching ? quorvtest::kOtherUser : ::geteuid();
    if (user == 0) GTEST_SKIP() << "runs as root and cannot switch to another user";
    ScratchDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string home = dir.file("home");
    ASSERT_EQ(::mkdir(home.c_str(), 0755), 0);
    ASSERT_EQ(::chown(home.c_str(), user, user), 0);
    struct Case {
        mode_t mode;
        bool replaced;
    } cases[] = {{0444, false}, {0400, false}, {0644, true}, {0200, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode));
        const std::string out = home + "/ro.png";
        packtest::write_text(out, "old");
        ASSERT_EQ(::chown(out.c_str(), user, user), 0);
        ASSERT_EQ(::chmod(out.c_str(), c.mode), 0);
        auto write = [&] {
            std::string why;
            if (pack::write_atomically(out, packtest::bytes_of("new"), why)) return 0;
            return why.find("cannot replace it: Permission denied") == 0 ? 1 : 2;
        };
        int status = switching ? quorvtest::run_as_user(user, write) : write() << 8;
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), c.replaced ? 0 : 1);
        ::chmod(out.c_str(), 0600);
        EXPECT_EQ(packtest::read_bytes(out), packtest::bytes_of(c.replaced ? "new" : "old"));
        EXPECT_EQ(dir.names(), std::vector<std::string>{"home"});
        ::unlink(out.c_str());
    }
}

// Only a temporary of this output whose writer is gone is removed: one a running pack holds
// locked, another output's, a name that only looks alike, and a directory all stay.
TEST(AtomicWrite, RemovesOnlyLeftoversOfEarlierRunsOfTheSameOutput)
{
    ScratchDir dir;
    for (const char* name : {".quorv.dat.tmp-AbC123", ".quorv.dat.tmp-Live42", ".other.dat.tmp-XyZ987",
                             ".quorv.dat.tmp-notes.txt"})
        packtest::write_text(dir.file(name), "partial");
    ASSERT_EQ(::mkdir(dir.file(".quorv.dat.tmp-Dir123").c_str(), 0755), 0);
    // Locks belong to open files, so this one blocks the writer's lock as another process's would.
    int live = ::open(dir.file(".quorv.dat.tmp-Live42").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);

    std::string why;
    bool ok = pack::write_atomically(dir.file("quorv.dat"), packtest::bytes_of("d"), why);
    ::close(live);
    ASSERT_TRUE(ok) << why;
    EXPECT_EQ(dir.names(),
              (std::vector<std::string>{".other.dat.tmp-XyZ987", ".quorv.dat.tmp-Dir123",
                                        ".quorv.dat.tmp-Live42", ".quorv.dat.tmp-notes.txt", "quorv.dat"}));
}

}  // namespace
