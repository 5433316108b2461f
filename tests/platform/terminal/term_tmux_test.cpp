// SPDX-License-Identifier: BSD-2-Clause
// What tmux says of the terminal it is attached to: its feature list read, and its client
// asked, here a stand-in for it on PATH.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "platform/terminal/term_tmux.h"
#include "tests/support/other_user.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

TEST(TmuxFeatures, RgbAmongTheFeatures)
{
    // clang-format off
    static const struct {
        const char* features;
        bool rgb;
    } kCases[] = {
        // features (client_termfeatures)                                   RGB
        { "256,bpaste,clipboard,mouse,RGB,strikethrough,title\n",          true },
        { "RGB\n",                                                          true },
        { "RGB",                                                            true },
        { "256,bpaste,ccolour,cstyle,focus,mouse,title\n",                 false },
        { "bpaste,focus,title\n",                                          false },
        { "",                                                               false },
        { "\n",                                                             false },
        { "256,RGBX,xRGB,rgb\n",                                            false },
    };
    // clang-format on
    for (const auto& c : kCases)
        EXPECT_EQ(tmux_features_have_rgb(c.features), c.rgb)
            << testing::PrintToString(std::string(c.features));
}

// A directory put first on PATH with a `tmux` of the test's making.
class FakeTmux : public testing::Test {
protected:
    void SetUp() override
    {
        const char* path = std::getenv("PATH");
        saved_path_ = path ? path : "";
        ::setenv("PATH", (dir_ + ":" + saved_path_).c_str(), 1);
    }
    void TearDown() override { ::setenv("PATH", saved_path_.c_str(), 1); }
    void script(const std::string& body)
    {
        std::string file = dir_ + "/tmux";
        std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
        ::chmod(file.c_str(), 0755);
    }
    testing_support::TempDir folder_{"quorv-tmux"};
    std::string dir_ = folder_.path(), saved_path_;
};

TEST_F(FakeTmux, TheClientIsAskedForTheAttachedTerminalsFeatures)
{
    // It answers only the question the display asks.
    script("[ \"$1 $2 $3\" = 'display-message -p #{client_termfeatures}' ] || exit 1\n"
           "[ -t 0 ] && exit 1\n"
           "echo '256,bpaste,RGB,title'");
    TmuxQuery q;
    ASSERT_TRUE(q.start());
    EXPECT_EQ(q.finish(2000), "256,bpaste,RGB,title\n");
}

// A tmux that does not answer in time is ended, and says nothing.
TEST_F(FakeTmux, ATmuxThatHangsIsEndedAtTheDeadline)
{
    script("echo 256,RGB; exec sleep 30");
    TmuxQuery q;
    ASSERT_TRUE(q.start());
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(q.finish(100), "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// A tmux that cannot be killed: one that runs as another user (a setuid tmux) refuses the
// reader's SIGKILL, and the reader must still go on at the deadline, leaving it to end or be
// reaped later.  The stand-in becomes a third user through a copy of setpriv that is setuid to
// that user, which only the reader's user can reach.
TEST_F(FakeTmux, ATmuxThatCannotBeKilledHoldsNothingPastTheDeadline)
{
    using quorvtest::kOtherUser, quorvtest::kThirdUser;
    if (!quorvtest::can_switch_user()) GTEST_SKIP() << "needs root to run the reader and tmux as two users";
    const std::string setpriv = "/usr/bin/setpriv";
    if (::access(setpriv.c_str(), X_OK) != 0) GTEST_SKIP() << "no setpriv (util-linux)";
    ASSERT_EQ(::chown(dir_.c_str(), kOtherUser, kOtherUser), 0);
    std::filesystem::copy_file(setpriv, dir_ + "/become-third");
    ASSERT_EQ(::chown((dir_ + "/become-third").c_str(), kThirdUser, kThirdUser), 0);
    ASSERT_EQ(::chmod((dir_ + "/become-third").c_str(), 04755), 0);
    script("echo $$ > " + dir_ + "/pid\nexec " + dir_ +
           "/become-third --reuid=" + std::to_string(kThirdUser) + " sleep 10");
    const int status = quorvtest::run_as_user(kOtherUser, [] {
        TmuxQuery q;
        if (!q.start()) return 2;
        auto start = std::chrono::steady_clock::now();
        if (!q.finish(200).empty()) return 3;
        return std::chrono::steady_clock::now() - start < std::chrono::seconds(2) ? 0 : 1;
    });
    std::string pid;
    std::ifstream(dir_ + "/pid") >> pid;
    if (!pid.empty()) ::kill(std::stoi(pid), SIGKILL);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: held past the deadline, 2: not started, 3: answered";
}

TEST_F(FakeTmux, NoTmuxOrNoServerSaysNothing)
{
    script("echo 'no server running' >&2; exit 1");
    TmuxQuery failing;
    ASSERT_TRUE(failing.start());
    EXPECT_EQ(failing.finish(2000), "");

    ::setenv("PATH", "/nonexistent", 1);
    TmuxQuery missing;
    EXPECT_EQ(missing.start() ? missing.finish(2000) : "", "");
}

}  // namespace
}  // namespace platform
