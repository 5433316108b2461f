// SPDX-License-Identifier: BSD-2-Clause
// The reader as `make install` (and so its package) lays it out: installed into a prefix of
// its own and started from an empty directory, it finds its data file by itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/e2e/quorv_run.h"
#include "tests/support/launch.h"
#include "tests/support/temp_dir.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

class Installed : public testing::Test {
protected:
    // One install for the suite, into a fresh prefix under /tmp.
    static void SetUpTestSuite()
    {
        folder_ = std::make_unique<testing_support::TempDir>("quorv-install");
        prefix_ = folder_->path();
        const char* build = std::getenv("QUORV_BUILD_DIR");
        ASSERT_NE(build, nullptr);
        testing_support::Launch install;
        install.program = QUORV_CMAKE_COMMAND;
        install.args = {"--install", build, "--prefix", prefix_.string()};
        install.stdout_path = install.stderr_path = (prefix_ / "install.log").string();
        ASSERT_EQ(testing_support::launch(install).code(), 0)
            << "cmake --install failed; see " << install.stdout_path;
    }
    static void TearDownTestSuite() { folder_.reset(); }
    static std::unique_ptr<testing_support::TempDir> folder_;
    static fs::path prefix_;
};
std::unique_ptr<testing_support::TempDir> Installed::folder_;
fs::path Installed::prefix_;

TEST_F(Installed, FindsItsDataFileFromAnEmptyDirectory)
{
    // The installed data file becomes the labelled stand-in, so what the reader shows tells
    // which file it read: nothing in the working directory, no QUORV_DATADIR.
    fs::path installed = prefix_ / "share/quorv/quorv.dat";
    ASSERT_TRUE(fs::exists(installed));
    fs::copy_file(fs::path(std::getenv("QUORV_BUILD_DIR")) / "placeholder.dat", installed,
                  fs::copy_options::overwrite_existing);

    RunOptions o;
    o.binary = (prefix_ / "bin/quorv").string();
    o.data = DataFile::Missing;
    o.env["QUORV_DATADIR"] = std::nullopt;
    o.keys = "wait:1000 Enter wait:1000 Enter wait:1500 Esc wait:1000 Esc";
    RunResult r = run_quorv(o);
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    bool article = false;
    for (const RecordedFrame& f : r.frames)
        if (f.rows == 25 && f.text(13, 2, 10) == "article 01") article = true;
    EXPECT_TRUE(article) << "article 1 of the installed stand-in was never shown";
}

}  // namespace
}  // namespace e2e
