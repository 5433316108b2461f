// SPDX-License-Identifier: BSD-2-Clause
// The displays by name: which one runs when none is named, and what a name that this build
// cannot open says.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/displays/open_display.h"

namespace {

TEST(Displays, TheDefaultIsTheTerminalFromOneElseTheWindowOnADesktop)
{
    // clang-format off
    struct Case {
        const char* name;
        bool terminal, graphical;
        const char* display;  // empty: none, with the message
        bool ssh = false;
    } cases[] = {
        {"in a terminal",                      true,  false, "terminal"},
        {"in a terminal on a desktop",         true,  true,  "terminal"},
#ifdef QUORV_WINDOW
        {"started from a desktop's menu",      false, true,  "window"},
#else
        {"from a desktop, no window built",    false, true,  ""},
#endif
        {"neither",                            false, false, ""},
        {"over SSH with a terminal",           true,  false, "terminal", true},
        {"over SSH without one (no ssh -t)",   false, false, "",         true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error = "stale";
        std::string d = platform::default_display({c.terminal, c.graphical, c.ssh}, error);
        EXPECT_EQ(d, c.display);
        if (d.empty() && c.ssh) {
            // The one way a remote user has; the host's ways are out of reach.
            EXPECT_NE(error.find("connect with ssh -t"), std::string::npos) << error;
            for (const char* word : {"--display headless", "QUORV_DISPLAY", "DISPLAY"})
                EXPECT_EQ(error.find(word), std::string::npos) << word << " in: " << error;
            EXPECT_EQ(error.find('\n'), std::string::npos);
        } else if (d.empty()) {
            // One line naming both ways, and the way for automation.
            for (const char* word :
                 {"terminal", "window", "DISPLAY", "WAYLAND_DISPLAY", "--display headless"})
                EXPECT_NE(error.find(word), std::string::npos) << word << " in: " << error;
            EXPECT_EQ(error.find('\n'), std::string::npos);
        } else {
            EXPECT_EQ(error, "");
        }
    }
}

TEST(Displays, EveryNameIsKnownAndTheTerminalComesFirst)
{
    std::vector<std::string> names = platform::display_names();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "terminal");
    for (const char* n : {"window", "headless"})
        EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
}

#ifndef QUORV_WINDOW
TEST(Displays, AWindowThisBuildLacksSaysWhatToInstall)
{
    std::string error;
    EXPECT_EQ(platform::open_display("window", {}, error), nullptr);
    EXPECT_NE(error.find("libsdl2-dev"), std::string::npos) << error;
}
#endif

}  // namespace
