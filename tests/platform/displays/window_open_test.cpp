// SPDX-License-Identifier: BSD-2-Clause
// Opening the window where it cannot open.  The window's module is checked before it is
// loaded: a file cut short would kill the reader with SIGBUS inside dlopen, a FIFO would hang
// it there; the reader with a damaged module beside it says so and ends with code 2.  And
// with no desktop to reach, the reader's own line is all that is said.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/displays/module_file.h"
#include "tests/support/launch.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string build_dir()
{
    const char* d = std::getenv("QUORV_BUILD_DIR");
    return d ? d : ".";
}

// A shared object to spoil: the window's module where this build has one, else this test
// program (a position-independent executable is an ELF shared object too).
fs::path whole_module()
{
    fs::path module = fs::path(build_dir()) / "quorv-window.so";
    return fs::exists(module) ? module : fs::read_symlink("/proc/self/exe");
}

class ModuleFile : public testing::Test {
protected:
    // The module whole, cut to `size` bytes (-1: whole), a FIFO, a directory or text.
    fs::path make(const std::string& what, std::intmax_t size = -1)
    {
        fs::path p = dir_ / "quorv-window.so";
        fs::remove_all(p);
        if (what == "module") {
            fs::copy_file(whole_module(), p);
            if (size >= 0) fs::resize_file(p, static_cast<std::uintmax_t>(size));
        } else if (what == "fifo") {
            EXPECT_EQ(::mkfifo(p.c_str(), 0600), 0);
        } else if (what == "directory") {
            fs::create_directory(p);
        } else if (what == "text") {
            std::ofstream(p) << "not a module\n";
        }
        return p;
    }

    testing_support::TempDir folder_{"quorv-module-test"};
    const fs::path& dir_ = folder_.path();
};

TEST_F(ModuleFile, OnlyAWholeSharedObjectPasses)
{
    const std::intmax_t whole = static_cast<std::intmax_t>(fs::file_size(whole_module()));
    struct Case {
        const char* name;
        std::string what;
        std::intmax_t size;
        const char* says;  // empty: it passes
    } cases[] = {
        {"whole", "module", -1, ""},
        {"cut after its first page", "module", 4096, "is cut short: its ELF headers place "},
        {"cut a byte short", "module", whole - 1, "is cut short"},
        {"cut inside its ELF header", "module", 40, "is not a shared object"},
        {"empty", "module", 0, "is not a shared object"},
        {"a FIFO", "fifo", -1, "is not a regular file"},
        {"a directory", "directory", -1, "is a directory"},
        {"text", "text", -1, "is not a shared object (no ELF header)"},
        {"missing", "none", -1, "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path p = make(c.what, c.size);
        std::string why;
        EXPECT_EQ(platform::check_module_file(p, why), std::string(c.says).empty()) << why;
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
}

#ifdef QUORV_WINDOW
struct Ended {
    int status = -1;   // as waitpid gives it
    std::string said;  // standard error
};

// Runs exe --display window with the environment changed as given (an empty value unsets a
// variable), at most 30 s.
Ended run_window(const std::string& exe, const std::vector<std::pair<std::string, std::string>>& env)
{
    testing_support::TempDir folder("quorv-window-run");
    testing_support::Launch l;
    l.program = exe;
    l.args = {"--display", "window", "--data", (fs::path(build_dir()) / "placeholder.dat").string()};
    for (const auto& [name, value] : env) l.env[name] = value.empty() ? std::nullopt : std::optional(value);
    l.stderr_path = folder / "stderr.txt";
    l.give_up_ms = 30'000;
    testing_support::Ended ended = testing_support::launch(l);
    if (ended.gave_up) ADD_FAILURE() << "the reader did not end";
    std::ifstream said(l.stderr_path);
    return Ended{ended.status, std::string(std::istreambuf_iterator<char>(said), {})};
}

// The reader, copied beside a damaged module (it looks beside itself first), asked for its
// window: one line and code 2, never SIGBUS, never a hang.
TEST_F(ModuleFile, TheReaderSaysItCannotLoadADamagedWindowAndEndsWithCode2)
{
    fs::copy_file(fs::path(build_dir()) / "quorv", dir_ / "quorv");
    fs::permissions(dir_ / "quorv", fs::perms::owner_all);
    for (const char* what : {"module", "fifo"}) {
        SCOPED_TRACE(what);
        make(what, 8192);
        Ended e = run_window((dir_ / "quorv").string(), {{"DISPLAY", ":0"}});
        ASSERT_TRUE(WIFEXITED(e.status)) << "ended by signal " << WTERMSIG(e.status);
        EXPECT_EQ(WEXITSTATUS(e.status), 2);
        EXPECT_EQ(e.said.rfind("quorv: cannot load the window: " + (dir_ / "quorv-window.so").string(), 0),
                  0u)
            << e.said;
        EXPECT_NE(e.said.find(what == std::string("module") ? "is cut short" : "is not a regular file"),
                  std::string::npos)
            << e.said;
        EXPECT_EQ(std::count(e.said.begin(), e.said.end(), '\n'), 1) << e.said;
    }
}

// DISPLAY naming a server that is not there, no Wayland: the window cannot open, and the
// reader's line is the only one (no driver that cannot work is tried to print its own).
TEST(WindowWithoutADesktop, OnlyTheReadersOwnLineIsSaid)
{
    // A display number with no server behind it.
    int n = 90;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) ++n;
    Ended e = run_window(build_dir() + "/quorv", {{"DISPLAY", ":" + std::to_string(n)},
                                                  {"WAYLAND_DISPLAY", ""},
                                                  {"XDG_RUNTIME_DIR", ""},
                                                  {"SDL_VIDEODRIVER", ""}});
    ASSERT_TRUE(WIFEXITED(e.status)) << "ended by signal " << WTERMSIG(e.status);
    EXPECT_EQ(WEXITSTATUS(e.status), 2);
    EXPECT_EQ(e.said, "quorv: cannot open a window: the graphical session does not answer\n");
}
#endif

}  // namespace
