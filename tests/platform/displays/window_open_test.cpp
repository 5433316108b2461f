// SPDX-License-Identifier: BSD-2-Clause
// Opening the window where it cannot open.  The window's module is checked before it is
// loaded: a file cut short would kill the reader with SIGBUS inside dlopen, a FIFO would hang
// it there; the reader with a damaged module beside it says so and ends with code 2.  And
// with no desktop to reach, the reader's own line is all that is said.
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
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
#include "platform/pc/host_file.h"
#include "tests/support/launch.h"
#include "tests/support/other_user.h"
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

// A directory is trusted with the program's files only when no one else may change what is
// in it or above it: root's sticky /tmp may be above, never the directory itself.
TEST_F(ModuleFile, ADirectoryIsTrustedOnlyWhenNoOneElseMayChangeIt)
{
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> made;  // directories under dir_, mode; -1: another user's
        int who;           // 0: run by anyone, 1: by root (which owns the sticky one), 2: by another
        const char* says;  // empty: trusted
    } cases[] = {
        {"mine", {{"d", 0755}}, 0, ""},
        {"others may write it", {{"d", 0777}}, 0, "/d may be written by others"},
        {"its group may write it", {{"d", 0775}}, 0, "/d may be written by its group"},
        {"sticky itself", {{"d", 01777}}, 0, "/d may be written by others"},
        {"below root's sticky one", {{"s", 01777}, {"s/d", 0755}}, 1, ""},
        {"below a sticky one of mine", {{"s", 01777}, {"s/d", 0755}}, 2, "/s may be written by others"},
        {"another user's", {{"d", -1}}, 1, "/d is owned by user 65534"},
        {"below another user's", {{"p", -1}, {"p/d", 0755}}, 1, "/p is owned by user 65534"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.who != 0 && c.who != (root ? 1 : 2)) continue;
        for (const auto& [name, mode] : c.made) {
            fs::path d = dir_ / name;
            ASSERT_EQ(::mkdir(d.c_str(), 0755), 0);
            if (mode < 0)
                ASSERT_EQ(::chown(d.c_str(), quorvtest::kOtherUser, quorvtest::kOtherUser), 0);
            else
                ASSERT_EQ(::chmod(d.c_str(), static_cast<mode_t>(mode)), 0);
        }
        std::string why;
        fs::path last = dir_ / c.made.back().first;
        EXPECT_EQ(platform::trusted_directory(last, why), std::string(c.says).empty()) << why;
        EXPECT_EQ(why, std::string(c.says).empty() ? "" : dir_.string() + c.says);
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    }
}

#ifdef QUORV_WINDOW
fs::path stand_in_module() { return fs::path(build_dir()) / "quorv-test-module.so"; }

// The file checked is the file loaded, though another is renamed over its name between the
// check and the load; and a module another user may have written is never opened to load.
TEST_F(ModuleFile, WhatIsLoadedIsTheFileThatWasChecked)
{
    fs::path p = dir_ / "quorv-window.so";
    fs::copy_file(stand_in_module(), p);
    ::chmod(p.c_str(), 0644);
    int fd = -1;
    std::string why;
    ASSERT_EQ(platform::open_module_file(p, fd, why), platform::ModuleFile::kOk) << why;
    std::ofstream(dir_ / "swap") << "not a module\n";
    fs::rename(dir_ / "swap", p);
    void* module = platform::load_module(fd, why);
    ::close(fd);
    ASSERT_NE(module, nullptr) << why;
    auto version = reinterpret_cast<const char* (*)()>(::dlsym(module, "quorv_window_version"));
    ASSERT_NE(version, nullptr);
    EXPECT_STREQ(version(), "0.0-test");

    fs::copy_file(stand_in_module(), p, fs::copy_options::overwrite_existing);
    ::chmod(p.c_str(), 0666);
    EXPECT_EQ(platform::open_module_file(p, fd, why), platform::ModuleFile::kUntrusted);
    EXPECT_EQ(why, "may be written by others");
    EXPECT_EQ(fd, -1);
    if (quorvtest::can_switch_user()) {
        ::chmod(p.c_str(), 0644);
        ASSERT_EQ(::chown(p.c_str(), quorvtest::kOtherUser, quorvtest::kOtherUser), 0);
        EXPECT_EQ(platform::open_module_file(p, fd, why), platform::ModuleFile::kUntrusted);
        EXPECT_EQ(why, "is owned by user 65534");
    }
}

struct Ended {
    int status = -1;   // as waitpid gives it
    std::string said;  // standard error
};

using Env = std::vector<std::pair<std::string, std::string>>;

// Runs exe with the arguments and the environment changed as given (an empty value unsets a
// variable), at most 30 s.
Ended run_reader(const std::string& exe, const std::vector<std::string>& args, const Env& env)
{
    testing_support::TempDir folder("quorv-window-run");
    testing_support::Launch l;
    l.program = exe;
    l.args = args;
    for (const auto& [name, value] : env) l.env[name] = value.empty() ? std::nullopt : std::optional(value);
    // Where no quorv.dat is, so the reader looks for its installed one.
    l.dir = "/";
    l.stderr_path = folder / "stderr.txt";
    l.give_up_ms = 30'000;
    testing_support::Ended ended = testing_support::launch(l);
    if (ended.gave_up) ADD_FAILURE() << "the reader did not end";
    std::ifstream said(l.stderr_path);
    return Ended{ended.status, std::string(std::istreambuf_iterator<char>(said), {})};
}

// Runs exe --display window with the stand-in data file.
Ended run_window(const std::string& exe, const Env& env)
{
    return run_reader(
        exe, {"--display", "window", "--data", (fs::path(build_dir()) / "placeholder.dat").string()}, env);
}

// The reader copied into a tree of its own (bin/quorv, with the module and the data file where
// an installed tree has them, found from its own place) takes neither when another user may
// have put them there: it says in one line that it passed them over, and never runs the
// module.  When the tree is its user's alone it loads the module, whose version it refuses.
TEST_F(ModuleFile, TheReaderPassesOverWhatAnotherUserMayHavePutBesideIt)
{
    const fs::path bin = dir_ / "bin", lib = bin / QUORV_MODULE_FROM_BIN, data = bin / QUORV_DATA_FROM_BIN;
    fs::create_directories(lib);
    fs::create_directories(data);
    fs::copy_file(fs::path(build_dir()) / "quorv", bin / "quorv");
    fs::copy_file(fs::path(build_dir()) / "placeholder.dat", data / "quorv.dat");
    const fs::path module = lib / "quorv-window.so", ran = dir_ / "ran";
    fs::copy_file(stand_in_module(), module);
    const std::string lib_dir = fs::canonical(lib).string(), module_path = module.string();
    struct Case {
        const char* name;
        fs::path changed;
        int mode;  // -1: another user's
        std::string says;
    } cases[] = {
        {"the tree is mine", lib, 0755, "is version 0.0-test, this reader"},
        {"others may write its directory", lib, 0777,
         "quorv: passed over " + module_path + ": " + lib_dir + " may be written by others\n"},
        {"others may write the module", module, 0666,
         "quorv: passed over " + module_path + ": it may be written by others\n"},
        {"its directory is another user's", lib, -1,
         "quorv: passed over " + module_path + ": " + lib_dir + " is owned by user 65534\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.mode < 0 && !quorvtest::can_switch_user()) continue;
        ::chmod(lib.c_str(), 0755);
        ::chmod(module.c_str(), 0644);
        ::chown(lib.c_str(), ::geteuid(), ::getegid());
        if (c.mode < 0)
            ASSERT_EQ(::chown(c.changed.c_str(), quorvtest::kOtherUser, quorvtest::kOtherUser), 0);
        else
            ::chmod(c.changed.c_str(), static_cast<mode_t>(c.mode));
        fs::remove(ran);
        Ended e = run_window((bin / "quorv").string(),
                             {{"DISPLAY", ":0"}, {"QUORV_TEST_MODULE_RAN", ran.string()}});
        ASSERT_TRUE(WIFEXITED(e.status)) << "ended by signal " << WTERMSIG(e.status);
        EXPECT_EQ(WEXITSTATUS(e.status), 2);
        EXPECT_NE(e.said.find(c.says), std::string::npos) << e.said;
        EXPECT_EQ(fs::exists(ran), c.mode == 0755) << e.said;
    }

    // The data file, in a directory others may write, is passed over for the installed one.
    ::chmod(data.c_str(), 0777);
    Ended e = run_reader((bin / "quorv").string(), {"--display", "headless", "--keys", "/nonexistent"},
                         {{"QUORV_DATADIR", ""}});
    const std::string data_file = (data / "quorv.dat").string();
    EXPECT_EQ(e.said.rfind("quorv: passed over " + data_file + ": " + fs::canonical(data).string() +
                               " may be written by others\n",
                           0),
              0u)
        << e.said;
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
