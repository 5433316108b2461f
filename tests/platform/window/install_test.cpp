// SPDX-License-Identifier: BSD-2-Clause
// make install puts the window's module in place whole.  `cmake --install` of this build into
// a scratch prefix that already holds a module, watched with inotify: the module's name only
// ever arrives by a rename (IN_MOVED_TO), never as a file created or written under it, which
// a reader starting meanwhile would map cut short and die of SIGBUS.
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/launch.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

TEST(WindowInstall, TheModuleArrivesWholeByARename)
{
    const testing_support::TempDir folder("quorv-install-test");
    const fs::path& prefix = folder.path();
    const fs::path dir = prefix / QUORV_MODULE_DIR;
    fs::create_directories(dir);
    std::ofstream(dir / "quorv-window.so") << "an older module\n";

    int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, dir.c_str(), IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO),
              0);

    testing_support::Launch install;
    install.program = QUORV_CMAKE;
    install.args = {"--install", QUORV_BUILD, "--prefix", prefix.string()};
    testing_support::Ended ended = testing_support::launch(install);
    ASSERT_TRUE(ended.exited() && ended.code() == 0) << ended.status;

    std::vector<std::string> events;
    alignas(inotify_event) char buf[65536];
    for (;;) {
        ssize_t n = ::read(watch, buf, sizeof buf);
        if (n <= 0) break;
        for (char* p = buf; p < buf + n;) {
            auto* e = reinterpret_cast<inotify_event*>(p);
            if (e->len > 0 && std::string(e->name) == "quorv-window.so")
                events.push_back(e->mask & IN_MOVED_TO ? "moved to"
                                 : e->mask & IN_CREATE ? "created"
                                                       : "written");
            p += sizeof(inotify_event) + e->len;
        }
    }
    ::close(watch);
    EXPECT_EQ(events, std::vector<std::string>{"moved to"});

    // The installed module is the built one, and nothing else is left beside it.
    std::ifstream built(std::string(QUORV_BUILD) + "/quorv-window.so", std::ios::binary);
    std::ifstream installed(dir / "quorv-window.so", std::ios::binary);
    EXPECT_TRUE(
        std::equal(std::istreambuf_iterator<char>(built), {}, std::istreambuf_iterator<char>(installed), {}));
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"quorv-window.so"});
}

}  // namespace
