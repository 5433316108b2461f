// SPDX-License-Identifier: BSD-2-Clause
// Memory, copying and file services, and the cost of video memory traffic.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/pc/machine.h"
#include "platform/pc/services.h"
#include "tests/support/test_machine.h"

using namespace testing_support;
using platform::machine_now;

namespace {

TEST(System, FarAllocHandsOutOnlyTheFreeMemory)
{
    start_machine({.free_memory = 100000});
    std::uint8_t* a = far_alloc(96000);
    ASSERT_NE(a, nullptr);
    a[95999] = 1;  // one flat block beyond 64 KB
    EXPECT_EQ(far_alloc(5000), nullptr);
    far_free(a);
    EXPECT_NE(far_alloc(100000), nullptr);
    start_machine({.free_memory = 95999});
    EXPECT_EQ(far_alloc(96000), nullptr);
}

TEST(System, FarCopyRunsUpwardByteByByte)
{
    start_machine();
    std::uint8_t buf[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    far_copy(buf, buf + 2, 6);  // destination below the source: a clean move
    const std::uint8_t down[8] = {3, 4, 5, 6, 7, 8, 7, 8};
    EXPECT_EQ(std::memcmp(buf, down, 8), 0);
    std::uint8_t rep[6] = {9, 8, 7, 6, 5, 4};
    far_copy(rep + 1, rep, 5);  // destination above: the first byte repeats
    const std::uint8_t smeared[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_EQ(std::memcmp(rep, smeared, 6), 0);
}

TEST(System, VideoMemoryTrafficCostsAsOnAnIsaCard)
{
    start_machine();
    static std::uint8_t screen[4000];
    struct Case {
        void* dest;
        const void* src;
        std::uint32_t n;
        platform::Nanos cost;
    };
    std::uint8_t local[kRowBytes];
    const Case cases[] = {
        {text_buffer, screen, 4000, 1'500'000},            // a whole screen: 1.5 ms
        {text_buffer, text_buffer + 2, 158, 158 * 1000},   // inside video memory
        {local, text_buffer, kRowBytes, kRowBytes * 625},  // reading it
        {local, screen, kRowBytes, 0},                     // ordinary memory is free
    };
    for (const Case& c : cases) {
        platform::Nanos t0 = machine_now();
        far_copy(c.dest, c.src, c.n);
        EXPECT_EQ(machine_now() - t0, c.cost) << c.n;
    }
}

TEST(System, DelayIsExact)
{
    start_machine();
    delay_ms(25);
    EXPECT_EQ(machine_now(), 25'000'000);
    delay_ms(0);
    EXPECT_EQ(machine_now(), 25'000'000);
}

TEST(System, FilesReadBytesUntranslatedAndReportTheEnd)
{
    start_machine();
    DataDir dir({'a', '\r', '\n', 0x1A, 0xFF});
    EXPECT_EQ(file_open_read("missing.dat", "rb"), nullptr);
    DosFile* f = file_open_read("quorv.dat", "rb");
    ASSERT_NE(f, nullptr);
    file_seek(f, 1, 0);
    const int want[] = {'\r', '\n', 0x1A, 0xFF, -1, -1};
    for (int w : want) EXPECT_EQ(file_getc(f), w);
    file_seek(f, 100, 0);
    EXPECT_EQ(file_getc(f), -1);
    file_close(f);
}

TEST(System, ANameGivenItsOwnPathIsOpenedThereAndNowhereElse)
{
    DataDir dir({'c', 'w', 'd'});  // quorv.dat in the current directory
    std::ofstream(dir.path() + "/other.dat", std::ios::binary) << "other";
    start_machine({.files = {{"quorv.dat", dir.path() + "/other.dat"}}});
    DosFile* f = file_open_read("quorv.dat", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(file_getc(f), 'o');
    file_close(f);

    start_machine({.files = {{"quorv.dat", dir.path() + "/none.dat"}}});
    EXPECT_EQ(file_open_read("quorv.dat", "rb"), nullptr) << "the current directory's is not taken instead";
    EXPECT_NE(file_open_read("other.dat", "rb"), nullptr) << "other names are found as before";
}

// A display whose host brings the file in while the program runs (the page's data file):
// the opening waits until it has come, so a file that arrives during the wait is opened,
// and one that never comes is missing as before.  The wait costs no virtual time.
class FetchingDisplay final : public platform::Display {
public:
    void present(const platform::Frame&) override {}
    bool real_time() const override { return false; }
    void wait(std::optional<platform::HostClock::time_point>, bool, platform::Keystrokes&) override {}
    void close(const platform::Frame&) override {}
    void await_file(const char* name) override
    {
        asked.push_back(name);
        if (!arrives.empty()) std::ofstream(path, std::ios::binary) << arrives;
    }
    std::string path, arrives;
    std::vector<std::string> asked;
};

TEST(System, OpeningAFileWaitsForTheDisplayToBringIt)
{
    DataDir dir({}, false);
    FetchingDisplay display;
    display.path = dir.path() + "/fetched.dat";
    platform::MachineConfig config;
    config.display = &display;
    config.files = {{"quorv.dat", display.path}};
    platform::machine_start(config);
    delay_ms(5);
    EXPECT_EQ(file_open_read("quorv.dat", "rb"), nullptr) << "nothing came";
    display.arrives = "Q";
    DosFile* f = file_open_read("quorv.dat", "rb");
    ASSERT_NE(f, nullptr) << "the file that came during the wait";
    EXPECT_EQ(file_getc(f), 'Q');
    file_close(f);
    EXPECT_EQ(display.asked, (std::vector<std::string>{"quorv.dat", "quorv.dat"}));
    EXPECT_EQ(machine_now(), 5'000'000);
}

// Whether the screen holds a change the next vertical sync will show.
TEST(System, AFramePendsFromAChangeToTheNextVerticalSync)
{
    start_machine();
    delay_ms(30);  // the first frames have been presented
    EXPECT_FALSE(platform::machine_frame_pending());
    text_buffer[0] = 'A';
    EXPECT_TRUE(platform::machine_frame_pending());
    delay_ms(15);  // one frame lasts 14.3 ms
    EXPECT_FALSE(platform::machine_frame_pending());
}

// A name that is no regular file is as good as missing, and finding that out never waits
// (a FIFO would block the opening until a writer came).
TEST(System, OnlyRegularFilesOpen)
{
    DataDir dir({}, false);
    ASSERT_EQ(::mkfifo((dir.path() + "/fifo.dat").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir((dir.path() + "/dir.dat").c_str(), 0700), 0);
    for (const char* name : {"fifo.dat", "dir.dat", "/dev/null", "/dev/zero"}) {
        SCOPED_TRACE(name);
        start_machine();
        EXPECT_EQ(file_open_read(name, "rb"), nullptr);
        std::string path = name[0] == '/' ? name : dir.path() + "/" + name;
        start_machine({.files = {{"quorv.dat", path}}});
        EXPECT_EQ(file_open_read("quorv.dat", "rb"), nullptr);
    }
}

TEST(System, KeysComeInOrderAndPeekingLeavesThemQueued)
{
    start_machine({.keys = "a Up"});
    EXPECT_TRUE(key_ready());
    EXPECT_TRUE(key_ready());
    EXPECT_EQ(key_read(), 'a');
    EXPECT_EQ(key_read(), 0);
    EXPECT_EQ(key_read(), 72);
    EXPECT_FALSE(key_ready());
}

TEST(System, ExitEndsTheProgramWithItsCode)
{
    start_machine();
    EXPECT_EQ(run_until_exit([] { exit_program(7); }), 7);
}

}  // namespace
