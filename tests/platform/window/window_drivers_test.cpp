// SPDX-License-Identifier: BSD-2-Clause
// The video drivers the window tries: only those the environment says can reach a desktop.
#include <gtest/gtest.h>

#include "platform/window/window_drivers.h"

namespace {

TEST(WindowDrivers, OnlyThoseThatCanReachADesktop)
{
    // clang-format off
    struct Case {
        const char* name;
        const char *display, *wayland, *runtime;
        const char* drivers;
        const char* why;  // when none
    } cases[] = {
        {"X",                          ":0",    nullptr,      nullptr,         "x11",         ""},
        {"X, no runtime directory",    ":99",   nullptr,      nullptr,         "x11",         ""},
        {"Wayland",                    nullptr, "wayland-0",  "/run/user/1000", "wayland",    ""},
        {"Wayland by its socket path", nullptr, "/tmp/w-0",   nullptr,         "wayland",     ""},
        {"both",                       ":0",    "wayland-0",  "/run/user/1000", "x11,wayland", ""},
        {"X, Wayland unreachable",     ":0",    "wayland-0",  nullptr,         "x11",         ""},
        {"Wayland unreachable",        nullptr, "wayland-0",  "",              "",            "XDG_RUNTIME_DIR"},
        {"nothing",                    nullptr, nullptr,      "/run/user/1000", "",           "neither DISPLAY nor WAYLAND_DISPLAY"},
        {"empty",                      "",      "",           "",              "",            "neither DISPLAY nor WAYLAND_DISPLAY"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why = "stale";
        EXPECT_EQ(platform::window_drivers(c.display, c.wayland, c.runtime, why), c.drivers);
        if (*c.why) {
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
        } else {
            EXPECT_EQ(why, "");
        }
    }
}

}  // namespace
