// SPDX-License-Identifier: BSD-2-Clause
// The reader run as a program: headless, driven by key scripts, judged by the frames it
// recorded and the code it ended with.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

#include "common/screens.h"
#include "tests/e2e/quorv_run.h"
#include "tests/support/temp_dir.h"

namespace e2e {
namespace {

const std::string kFarewell = "SHUT UP, QUORV!";
const std::string kMissing = "Fuckin' QUORV data file is missing, ya dope.";
const std::string kDamaged = "Fuckin' QUORV data file is damaged, ya dope.";
const std::string kNoMemory = "This QUORV requires 150k of conventional ram, man.";

RunOptions script(std::string keys, DataFile data = DataFile::Complete, std::size_t truncated_size = 0)
{
    RunOptions o;
    o.keys = std::move(keys);
    o.data = data;
    o.truncated_size = truncated_size;
    return o;
}

void expect_well_formed(const RunResult& r)
{
    EXPECT_TRUE(r.format_errors.empty()) << [&] {
        std::string all;
        for (const std::string& e : r.format_errors) all += e + "\n";
        return all;
    }();
    EXPECT_FALSE(r.frames.empty());
}

bool same_screen(const RecordedFrame& f, const std::uint8_t* image, std::uint32_t bytes)
{
    return std::memcmp(f.cells, image, bytes) == 0;
}

// How many of the 2000 cells of a 25-row frame equal those of an image.
int cells_matching(const RecordedFrame& f, const std::uint8_t* image)
{
    int n = 0;
    for (int i = 0; i < 2000; ++i)
        if (f.cells[i * 2] == image[i * 2] && f.cells[i * 2 + 1] == image[i * 2 + 1]) ++n;
    return n;
}

const RecordedFrame* last_frame_before(const RunResult& r, long long ms)
{
    const RecordedFrame* found = nullptr;
    for (const RecordedFrame& f : r.frames)
        if (f.time < ms * 1000000) found = &f;
    return found;
}

// Title, an art piece, a prose article, the roster, the tall piece, a new backdrop, goodbye.
const char kWholeRoad[] = R"(
wait:1000 Enter                    # 1000: the title ends
wait:1000 Right                    # 2000: TOP 20 ANSIS
wait:300 Down                      # 2300: item 2, article 5
wait:300 Enter                     # 2600: 151 rows roll in, about 4.4 s
wait:6000 PgUp                     # 8600
wait:1000 Esc                      # 9600: back in the menu
wait:1000 Left                     # 10600: INFO./MISC.
wait:300 Enter                     # 10900: article 1 under the header
wait:1500 PgDn                     # 12400
wait:1000 Esc                      # 13400
wait:1000 Down Down Down           # 14400: item 4, the member list
wait:300 Enter                     # 14700: the roster
wait:1500 Space                    # 16200
wait:1000 Right                    # 17200: TOP 20 ANSIS, item 1
wait:300 Up Up Up Up Up Up Up Up   # 17500: item 14, the tall piece
wait:300 Enter                     # 17800: 198 rows on 50 lines, about 6.5 s
wait:8000 Esc                      # 25800
wait:1000 F1                       # 26800: the next backdrop
wait:1000 Esc                      # 27800: goodbye
)";

TEST(WholeRun, FromTitleToFarewell)
{
    RunResult r = run_quorv(script(kWholeRoad));
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    expect_well_formed(r);
    ASSERT_FALSE(r.frames.empty());

    bool title = false, art = false, prose = false, roster = false, tall = false;
    for (const RecordedFrame& f : r.frames) {
        if (f.rows == 25 && same_screen(f, title_screen, kScreenBytes)) title = true;
        if (f.rows == 25 && f.text(0, 2, 10) == "article 05" && f.text(23, 2, 10) == "article 05") art = true;
        if (same_screen(f, viewer_header, kViewerHeaderBytes) && f.text(13, 2, 10) == "article 01")
            prose = true;
        if (f.rows == 25 && same_screen(f, roster_screen, kScreenBytes)) roster = true;
        if (f.rows == 50 && f.text(0, 2, 10) == "article 17" && f.text(48, 2, 10) == "article 17")
            tall = true;
    }
    EXPECT_TRUE(title);
    EXPECT_TRUE(art);
    EXPECT_TRUE(prose);
    EXPECT_TRUE(roster);
    EXPECT_TRUE(tall);

    // F1 replaces menu background 0 by menu background 1 under the menu.
    const RecordedFrame* before_f1 = last_frame_before(r, 26800);
    const RecordedFrame* after_f1 = last_frame_before(r, 27800);
    ASSERT_NE(before_f1, nullptr);
    ASSERT_NE(after_f1, nullptr);
    ASSERT_EQ(before_f1->rows, 25);
    EXPECT_GT(cells_matching(*before_f1, menu_background_0), 1500);
    EXPECT_LT(cells_matching(*before_f1, menu_background_1), 1000);
    EXPECT_GT(cells_matching(*after_f1, menu_background_1), 1500);
    EXPECT_LT(cells_matching(*after_f1, menu_background_0), 1000);

    const RecordedFrame& last = r.frames.back();
    EXPECT_EQ(last.rows, 25);
    EXPECT_EQ(last.text(0, 0, 15), kFarewell);
    for (int c = 0; c < 15; ++c) EXPECT_EQ(last.attr(0, c), 0x0D) << "column " << c;
    EXPECT_TRUE(last.cursor_visible);
    EXPECT_EQ(last.cursor_row, 1);
    EXPECT_EQ(last.cursor_col, 0);
}

// A fatal end says its message on standard error and on the screen, and ends with code 1.
// A data file that is no regular file is missing, and the reader never waits on it: a FIFO
// would block the opening until a writer came.
TEST(FatalEnds, EachIsReportedOnStandardErrorAndOnTheScreen)
{
    const std::string keys = "wait:1000 Enter wait:1000 Enter";
    RunOptions fifo_named = script(keys, DataFile::Fifo);
    fifo_named.data_name = "pipe.dat";
    fifo_named.args = {"--data", "pipe.dat"};
    RunOptions device = script(keys, DataFile::Missing);
    device.data_name = "";
    device.args = {"--data", "/dev/zero"};
    RunOptions low_memory = script("");  // it stops before the title, with no key read
    low_memory.env["QUORV_FREE_MEMORY"] = "50000";
    // What is checked beside the message: nothing, or no cursor and blank rows above or below it.
    enum Check { kMessage, kBlankAbove, kBlankBelow };
    struct Case {
        const char* what;
        RunOptions options;
        const std::string& message;
        int row;  // the screen row that shows it
        Check check;
    };
    // clang-format off
    const Case cases[] = {
        {"no data file",                 script(keys, DataFile::Missing),         kMissing,  1, kBlankAbove},
        {"a data file that ends early",  script(keys, DataFile::Truncated, 4000), kDamaged,  1, kMessage},
        {"a FIFO named quorv.dat",       script(keys, DataFile::Fifo),            kMissing,  1, kMessage},
        {"a directory named quorv.dat",  script(keys, DataFile::Directory),       kMissing,  1, kMessage},
        {"--data naming a FIFO",         fifo_named,                              kMissing,  1, kMessage},
        {"--data naming a device",       device,                                  kMissing,  1, kMessage},
        {"too little memory",            low_memory,                              kNoMemory, 0, kBlankBelow},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunResult r = run_quorv(c.options);
        EXPECT_EQ(r.exit_code, 1) << r.stderr_text;
        EXPECT_EQ(r.stderr_text, "quorv: " + c.message + "\n");
        expect_well_formed(r);
        ASSERT_FALSE(r.frames.empty());
        const RecordedFrame& last = r.frames.back();
        EXPECT_EQ(last.text(c.row, 0, static_cast<int>(c.message.size())), c.message);
        if (c.check == kMessage) continue;
        EXPECT_FALSE(last.cursor_visible);
        int from = c.check == kBlankAbove ? 0 : c.row + 1, to = c.check == kBlankAbove ? c.row : 25;
        for (int row = from; row < to; ++row)
            EXPECT_EQ(last.text(row, 0, 80), std::string(80, ' ')) << "row " << row;
    }
}

TEST(ScriptEnd, RunEndsWithCodeThreeWhenTheKeysRunOut)
{
    RunResult r = run_quorv(script("wait:1000 Enter"));
    EXPECT_EQ(r.exit_code, 3) << r.stderr_text;
    expect_well_formed(r);
    ASSERT_FALSE(r.frames.empty());
    // The last frame is the menu waiting for its next key.
    const RecordedFrame& last = r.frames.back();
    EXPECT_EQ(last.ch(0, 0), 0x10);
    EXPECT_EQ(last.text(0, 1, 11), "INFO./MISC.");
    // The 16 colours at full brightness, brown included (DAC entry 20, not 6).
    // clang-format off
    EXPECT_EQ(palette_hex(last),
              "000000" "00002A" "002A00" "002A2A" "2A0000" "2A002A" "2A1500" "2A2A2A"
              "151515" "15153F" "153F15" "153F3F" "3F1515" "3F153F" "3F3F15" "3F3F3F");
    // clang-format on
}

// A recording cut short by a write error: the run ended at once with code 2 and one line
// on standard error that names the directory and the reason, and what was recorded reads
// back whole, with no screen file that frames.tsv does not list.
void expect_cut_cleanly(const RunResult& r, const std::string& dir, int error)
{
    EXPECT_EQ(r.exit_code, 2);
    std::string line = "quorv: cannot record in " + dir;
    EXPECT_EQ(r.stderr_text.rfind(line, 0), 0u) << r.stderr_text;
    EXPECT_NE(r.stderr_text.find(std::strerror(error)), std::string::npos) << r.stderr_text;
    EXPECT_EQ(r.stderr_text.find('\n'), r.stderr_text.size() - 1) << r.stderr_text;
    ASSERT_FALSE(r.frames_tsv.empty());
    EXPECT_EQ(r.frames_tsv.back(), '\n');
    expect_well_formed(r);
    std::size_t screens = 0;
    for (const auto& [name, bytes] : r.recording)
        screens += name.size() > 4 && name.substr(name.size() - 4) == ".bin";
    EXPECT_EQ(screens, r.frames.size());
}

TEST(Recording, AFileTooLargeEndsTheRun)
{
    RunOptions o = script(kWholeRoad);
    testing_support::TempDir limited("quorv-limit");
    o.record_dir = (limited / "rec").string();
    o.file_size_limit = 4000;  // one 25-row screen fits; frames.tsv outgrows it after some 25 lines
    RunResult r = run_quorv(o);
    expect_cut_cleanly(r, o.record_dir, EFBIG);
}

TEST(Recording, AFullDiskEndsTheRun)
{
    testing_support::TempDir full("quorv-full");
    if (::mount("tmpfs", full.path().c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no small file system can be mounted here: " << std::strerror(errno);
    RunOptions o = script(kWholeRoad);
    o.record_dir = (full / "rec").string();
    RunResult r = run_quorv(o);
    expect_cut_cleanly(r, o.record_dir, ENOSPC);
    ::umount2(full.path().c_str(), MNT_DETACH);
}

// A run ended by a signal, at whatever moment, leaves frames.tsv ending with a whole line.
TEST(Recording, ARunEndedBySignalLeavesWholeLines)
{
    std::string keys = "wait:1000 Enter";
    for (int i = 0; i < 300; ++i) keys += " wait:300 F1";
    for (int ms : {200, 400, 700, 1100, 1600}) {
        SCOPED_TRACE(ms);
        RunOptions o = script(keys);
        o.signal_after_ms = ms;
        RunResult r = run_quorv(o);
        EXPECT_TRUE(r.exit_code == 128 + SIGTERM || r.exit_code == 3) << r.exit_code;
        if (r.frames_tsv.empty()) continue;  // ended before it began to record
        EXPECT_EQ(r.frames_tsv.back(), '\n');
        EXPECT_TRUE(r.format_errors.empty()) << r.format_errors.front();
    }
}

struct BadSetting {
    const char* what;
    const char* name;  // null: the environment as prepared
    std::string value;
    std::string keys = "Enter Esc";
};

TEST(BadEnvironment, IsRefusedWithCodeTwoAndAMessage)
{
    const BadSetting cases[] = {
        {"unknown display", "QUORV_DISPLAY", "windows"},
        {"memory not a number", "QUORV_FREE_MEMORY", "lots"},
        {"negative memory", "QUORV_FREE_MEMORY", "-1"},
        {"memory beyond 32 bits", "QUORV_FREE_MEMORY", "4294967296"},
        {"memory with a unit", "QUORV_FREE_MEMORY", "600k"},
        {"memory with a sign", "QUORV_FREE_MEMORY", "+600000"},
        {"memory after a blank", "QUORV_FREE_MEMORY", " 600000"},
        {"absent key script", "QUORV_KEYS", "/nonexistent/quorv-keys.txt"},
        {"bad key in the script", nullptr, "", "Enter\nNoSuchKey"},
        {"a binary token in the script", nullptr, "", "Enter\n\x1b]0;\x9b\x07" + std::string(100000, '\0')},
        {"a device as the key script", "QUORV_KEYS", "/dev/zero"},
        {"a directory as the key script", "QUORV_KEYS", "/"},
        {"recording where no directory can be made", "QUORV_RECORD", "/proc/quorv-none/rec"},
    };
    for (const BadSetting& c : cases) {
        SCOPED_TRACE(c.what);
        RunOptions o = script(c.keys);
        if (c.name) o.env[c.name] = c.value;
        RunResult r = run_quorv(o);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.stderr_text.rfind("quorv: ", 0), 0u) << r.stderr_text;
        EXPECT_TRUE(r.frames.empty());
        // One short line, with nothing in it that could act on a terminal.
        EXPECT_LT(r.stderr_text.size(), 300u);
        EXPECT_EQ(r.stderr_text.find('\n'), r.stderr_text.size() - 1);
        for (std::size_t i = 0; i + 1 < r.stderr_text.size(); ++i)
            EXPECT_GE(static_cast<unsigned char>(r.stderr_text[i]), 0x20)
                << "byte " << i << " of " << r.stderr_text;
    }
}

// The command line: the environment as a user's shell would have it, no QUORV_ variable set.
RunOptions command(std::vector<std::string> args, std::string keys = "")
{
    RunOptions o = script(std::move(keys));
    o.args = std::move(args);
    for (const char* name : {"QUORV_DISPLAY", "QUORV_KEYS", "QUORV_RECORD"}) o.env[name] = std::nullopt;
    return o;
}

TEST(CommandLine, HelpAndVersionAnswerOnStandardOutputWithoutATerminal)
{
    RunResult help = run_quorv(command({"--help"}));
    EXPECT_EQ(help.exit_code, 0) << help.stderr_text;
    EXPECT_EQ(help.stdout_text.rfind("Usage: quorv", 0), 0u) << help.stdout_text;
    for (const char* option : {"--display", "--keys", "--record", "--data", "--version"})
        EXPECT_NE(help.stdout_text.find(option), std::string::npos) << option;
    EXPECT_EQ(help.stderr_text, "");

    RunResult version = run_quorv(command({"--version"}));
    EXPECT_EQ(version.exit_code, 0) << version.stderr_text;
    EXPECT_EQ(version.stdout_text, "quorv 1.0\n");
    EXPECT_EQ(version.stderr_text, "");
}

TEST(CommandLine, AWrongLineIsRefusedWithCodeTwoAndOneLineNamingIt)
{
    struct Case {
        std::vector<std::string> args;
        const char* named;
    };
    // clang-format off
    const Case cases[] = {
        {{"--frob"},                   "'--frob'"},
        {{"--display", "headless", "--keys"}, "--keys"},
        {{"--display=vga"},            "'vga'"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        RunResult r = run_quorv(command(c.args));
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.stderr_text.rfind("quorv: ", 0), 0u) << r.stderr_text;
        EXPECT_NE(r.stderr_text.find(c.named), std::string::npos) << r.stderr_text;
        EXPECT_NE(r.stderr_text.find("--help"), std::string::npos) << r.stderr_text;
        EXPECT_EQ(r.stderr_text.find('\n'), r.stderr_text.size() - 1) << r.stderr_text;
        EXPECT_EQ(r.stdout_text, "");
    }
}

// Started with neither a terminal (standard input is /dev/null here) nor a desktop, the
// reader names both ways and the one for automation; a window asked for without a desktop
// says it cannot open one.
TEST(CommandLine, NoTerminalAndNoDesktopIsRefusedNamingBothWays)
{
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::vector<const char*> named;
        const char* ssh_connection = nullptr;  // SSH_CONNECTION, unset when null
        std::vector<const char*> unnamed = {};
    } cases[] = {
        {"no display named",
         {},
         {"interactive terminal", "window", "DISPLAY", "WAYLAND_DISPLAY", "--display headless"}},
        {"the window named", {"--display", "window"}, {"window"}},
        // A remote user can neither pick a display nor set the host's environment.
        {"over SSH without ssh -t",
         {},
         {"interactive terminal", "SSH", "connect with ssh -t"},
         "192.0.2.1 50000 192.0.2.2 22",
         {"--display headless", "QUORV_DISPLAY"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunOptions o = command(c.args, "Enter");
        o.env["DISPLAY"] = std::nullopt;
        o.env["WAYLAND_DISPLAY"] = std::nullopt;
        o.env["SSH_CONNECTION"] =
            c.ssh_connection ? std::optional<std::string>(c.ssh_connection) : std::nullopt;
        RunResult r = run_quorv(o);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.stderr_text.rfind("quorv: ", 0), 0u) << r.stderr_text;
        for (const char* word : c.named) EXPECT_NE(r.stderr_text.find(word), std::string::npos) << word;
        for (const char* word : c.unnamed) EXPECT_EQ(r.stderr_text.find(word), std::string::npos) << word;
        EXPECT_EQ(r.stderr_text.find('\n'), r.stderr_text.size() - 1) << r.stderr_text;
        EXPECT_TRUE(r.frames.empty());
    }
}

// The key script and the recording lie beside the working directory, where the variables
// would point; each option wins over a variable that would make the run fail.
TEST(CommandLine, OptionsDoWhatTheVariablesDoAndWinOverThem)
{
    const std::vector<std::string> args = {"--display", "headless", "--keys=../keys.txt", "--record",
                                           "../record"};
    RunOptions plain = command(args, "wait:1000 Enter");
    RunOptions spoiled = plain;
    spoiled.env["QUORV_DISPLAY"] = "terminal";
    spoiled.env["QUORV_KEYS"] = "/nonexistent/quorv-keys.txt";
    spoiled.env["QUORV_RECORD"] = "/proc/quorv-none/rec";
    for (const RunOptions& o : {plain, spoiled}) {
        RunResult r = run_quorv(o);
        EXPECT_EQ(r.exit_code, 3) << r.stderr_text;
        expect_well_formed(r);
        ASSERT_FALSE(r.frames.empty());
        EXPECT_EQ(r.frames.back().text(0, 1, 11), "INFO./MISC.");
    }
}

// The example issue of one's own (docs/examples/nightjar, packed by the build) read end to
// end: its title, its menus in the bar, its prose, its art piece and its tall piece, each
// found by the place the reader said it was at.
TEST(WholeRun, AnIssueOfOnesOwnFromTitleToFarewell)
{
    RunOptions o = script(R"(
wait:1000 Enter           # the title ends
wait:1000 Enter           # NEWS, the editorial
wait:1500 Esc
wait:800 Right            # GALLERY
wait:300 Enter            # SUNSET.ANS rolls in: 30 rows
wait:2000 Esc
wait:800 Down
wait:300 Enter            # TOWER.ANS on 50 rows: 64 rows
wait:3000 End
wait:800 Esc
wait:800 Esc              # goodbye
)");
    o.args = {"--data", std::string(std::getenv("QUORV_BUILD_DIR")) + "/nightjar.dat"};
    RunResult r = run_quorv(o);
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    expect_well_formed(r);

    std::vector<std::string> places;
    for (const RecordedFrame& f : r.frames) {
        std::string p = platform::place_text(f.place);
        if (places.empty() || places.back() != p) places.push_back(p);
    }
    const std::vector<std::string> road = {"title",         "menu 1 item 1", "article 1 row 0",
                                           "menu 1 item 1", "menu 2 item 1", "article 2 row 0",
                                           "menu 2 item 1", "menu 2 item 2", "article 3 row 0",
                                           "menu 2 item 2", "farewell"};
    EXPECT_EQ(places, road);

    auto last_at = [&](const std::string& place) {
        const RecordedFrame* found = nullptr;
        for (const RecordedFrame& f : r.frames)
            if (platform::place_text(f.place) == place) found = &f;
        return found;
    };
    const RecordedFrame* title = last_at("title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(10, 31, 15), "N I G H T J A R");
    const RecordedFrame* menu = last_at("menu 2 item 2");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->text(0, 0, 27), std::string("\x20NEWS") + std::string(13, ' ') + "\x10GALLERY\x11");
    EXPECT_EQ(menu->text(3, 19, 9), "TOWER.ANS");
    const RecordedFrame* prose = last_at("article 1 row 0");
    ASSERT_NE(prose, nullptr);
    EXPECT_EQ(prose->text(15, 2, 7), "Welcome");
    const RecordedFrame* tall = last_at("article 3 row 0");
    ASSERT_NE(tall, nullptr);
    EXPECT_EQ(tall->rows, 50);
}

TEST(CommandLine, DataOptionNamesTheDataFile)
{
    const char* kFirstArticle = "wait:1000 Enter wait:1000 Enter wait:1500";

    // The data file under another name, found only through the option.
    RunOptions o = script(kFirstArticle);
    o.data_name = "magazine.dat";
    o.args = {"--data", "magazine.dat"};
    RunResult r = run_quorv(o);
    EXPECT_EQ(r.exit_code, 3) << r.stderr_text;
    expect_well_formed(r);
    bool prose = false;
    for (const RecordedFrame& f : r.frames)
        prose =
            prose || (same_screen(f, viewer_header, kViewerHeaderBytes) && f.text(13, 2, 10) == "article 01");
    EXPECT_TRUE(prose);

    // A named file that is missing is missing, though quorv.dat lies in the current directory.
    o = script(kFirstArticle);
    o.args = {"--data=/nonexistent/quorv.dat"};
    r = run_quorv(o);
    EXPECT_EQ(r.exit_code, 1) << r.stderr_text;
    ASSERT_FALSE(r.frames.empty());
    EXPECT_EQ(r.frames.back().text(1, 0, static_cast<int>(kMissing.size())), kMissing);

    o = script(kFirstArticle, DataFile::Truncated, 4000);
    o.data_name = "magazine.dat";
    o.args = {"--data", "magazine.dat"};
    r = run_quorv(o);
    EXPECT_EQ(r.exit_code, 1) << r.stderr_text;
    ASSERT_FALSE(r.frames.empty());
    EXPECT_EQ(r.frames.back().text(1, 0, static_cast<int>(kDamaged.size())), kDamaged);
}

TEST(Determinism, SameScriptGivesTheSameRecording)
{
    const char* keys =
        "wait:500 Enter wait:500 Right wait:300 Down wait:300 Enter wait:2000 PgUp "
        "wait:3000 Esc wait:500 F1 wait:500 Left Enter wait:1000 PgDn wait:500 Esc wait:500 Esc";
    RunResult a = run_quorv(script(keys));
    RunResult b = run_quorv(script(keys));
    EXPECT_EQ(a.exit_code, 0);
    EXPECT_EQ(b.exit_code, 0);
    expect_well_formed(a);
    ASSERT_EQ(a.recording.size(), b.recording.size());
    for (const auto& [name, bytes] : a.recording) {
        auto other = b.recording.find(name);
        ASSERT_NE(other, b.recording.end()) << name;
        EXPECT_TRUE(bytes == other->second) << name << " differs";
    }
}

}  // namespace
}  // namespace e2e
