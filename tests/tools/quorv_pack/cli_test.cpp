// SPDX-License-Identifier: BSD-2-Clause
// quorv-pack end to end, in process: packing 29 sources (listed or from a manifest), the
// one-source conversion, and what a user sees when something is wrong: the message, the exit
// status, and an output file that is left exactly as it was.
#include "tools/quorv_pack/cli.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

#include "articles/article_table.h"
#include "formats/formats.h"
#include "test_support.h"

namespace {

using packtest::ScratchDir;

// The size every full pack must have; the tests index it as rows of 160 bytes (a character byte
// then an attribute byte per cell), so 559520 bytes is 3497 such rows.
constexpr std::size_t kDataBytes = 559520;

// 29 one-row sources in all three formats; article n's first row starts with "#n".
class PackTool : public testing::Test {
protected:
    // Source i goes to article i + 1 and its format cycles by i % 3 (.ans, .txt, .BIN), so formats
    // alternate along the issue and the format-to-attribute table below depends on this order.
    void SetUp() override
    {
        for (int i = 0; i < article_count(); ++i) {
            std::string tag = "#" + std::to_string(i + 1);
            std::string name = "a" + std::to_string(i + 1);
            switch (i % 3) {
            case 0:
                name += ".ans";
                // Bold red foreground; the expected attribute for this format is 0x0C.
                packtest::write_text(dir.file(name), "\x1b[1;31m" + tag);
                break;
            case 1:
                name += ".txt";
                // Markup {2,1} sets green on blue, which the expected attribute table gives as
                // 0x12.
                packtest::write_text(dir.file(name), "{2,1}" + tag + "\n");
                break;
            default: {
                name += ".BIN";
                // A raw row takes its tag as character bytes at even offsets with attribute 0x1E
                // at odd ones, and the packer is expected to keep them as they are.
                pack::Row row = pack::blank_row();
                for (std::size_t k = 0; k < tag.size(); ++k) {
                    row[k * 2] = static_cast<std::uint8_t>(tag[k]);
                    row[k * 2 + 1] = 0x1E;
                }
                // with_width adds a record stating the width; without one a .bin is read as 160
                // columns wide and refused as wider than an article.
                packtest::write_bytes(dir.file(name), packtest::with_width({row}));
                break;
            }
            }
            names.push_back(name);
            sources.push_back(dir.file(name));
        }
        output = dir.file("quorv.dat");
    }

    // Both streams are emptied first, so a test that runs the tool more than once checks only what
    // the latest run printed.
    int run(const std::vector<std::string>& args)
    {
        out.str("");
        err.str("");
        return pack::run_quorv_pack(args, out, err);
    }
    // The output goes first, then the sources in article order, the order the tool assigns them to
    // articles.
    int pack_sources()
    {
        std::vector<std::string> args = {"-o", output};
        args.insert(args.end(), sources.begin(), sources.end());
        return run(args);
    }
    // Sorted because the directory listing comes back sorted; `more` is taken by value so the
    // caller's list is left as it was.
    std::vector<std::string> names_with(std::vector<std::string> more) const
    {
        more.insert(more.end(), names.begin(), names.end());
        std::sort(more.begin(), more.end());
        return more;
    }
    // Counts occurrences anywhere in `s`, not lines; searching again from at + 1 also counts
    // overlapping matches, e.g. "aa" in "aaa" gives 2.
    long lines_in(const std::string& s, const std::string& what) const
    {
        long n = 0;
        for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
        return n;
    }

    ScratchDir dir;
    std::vector<std::string> names, sources;
    std::string output;
    std::ostringstream out, err;
};

TEST_F(PackTool, PutsEveryArticleAtItsRow)
{
    ASSERT_EQ(pack_sources(), 0) << err.str();
    std::vector<std::uint8_t> data = packtest::read_bytes(output);
    ASSERT_EQ(data.size(), kDataBytes);
    // Index by i % 3, matching the format cycle in SetUp.
    const std::uint8_t attr_of_format[3] = {0x0C, 0x12, 0x1E};  // bright red; green on blue; as is
    for (int i = 0; i < article_count(); ++i) {
        // start_row counts rows, so times 160 gives the byte offset of the article's first cell.
        std::size_t at = article_table().start_row[i] * 160u;
        std::string tag = "#" + std::to_string(i + 1);
        for (std::size_t k = 0; k < tag.size(); ++k) {
            EXPECT_EQ(data[at + k * 2], tag[k]) << "article " << i + 1;
            EXPECT_EQ(data[at + k * 2 + 1], attr_of_format[i % 3]) << "article " << i + 1;
        }
        // The row after the tag's row is padding, blank whatever colour the source ended in.
        EXPECT_EQ(data[at + kRowBytes], 0x20);
        // The attribute of the first cell one row below: 0x07 is the blank attribute, even though
        // the tag's row ended in another colour.
        EXPECT_EQ(data[at + 161], 0x07);
    }
    // Every source has one row and every article holds more, so each of the 29 is padded and
    // warned about exactly once.
    EXPECT_EQ(lines_in(err.str(), "quorv-pack: warning: "), article_count());
    EXPECT_NE(err.str().find("a1.ans: has 1 row; padded with blank rows to 50 (article 1)"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(dir.names(), names_with({"quorv.dat"}));
}

TEST_F(PackTool, ManifestMakesTheSameFile)
{
    ASSERT_EQ(pack_sources(), 0);
    std::vector<std::uint8_t> from_list = packtest::read_bytes(output);

    // Relative paths from the manifest's own directory, wherever the tool runs.
    ASSERT_EQ(::mkdir(dir.file("issue").c_str(), 0755), 0);
    // A comment line, a blank line and CRLF endings are all mixed in, so the same bytes come out
    // only if the manifest reader skips the first two and strips the carriage returns.
    std::string manifest = "# sources of the issue, in article order\n\n";
    // Paths are given relative to issue/, the manifest's own directory, which only works if they
    // are resolved from there and not from the working directory.
    for (const std::string& n : names) manifest += "../" + n + "\r\n";
    packtest::write_text(dir.file("issue/sources.list"), manifest);
    ASSERT_EQ(run({"-o", dir.file("from-manifest.dat"), "-m", dir.file("issue/sources.list")}), 0)
        << err.str();
    EXPECT_EQ(packtest::read_bytes(dir.file("from-manifest.dat")), from_list);
}

// --from finds each of the magazine's sources by the name its issue gives it, in the first
// directory that has it; one found nowhere is named where it was last looked for.
TEST_F(PackTool, FromTakesTheIssuesSourcesFromTheFirstDirectoryThatHasThem)
{
    ASSERT_EQ(::mkdir(dir.file("first").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(dir.file("second").c_str(), 0755), 0);
    int n = 0;
    // Only non-roster articles get a source here, and n counts just those, so the tags run 1 to 29
    // even when the list has roster entries.
    for (const issue::Article& a : issue::magazine().articles) {
        if (a.viewer == issue::Viewer::kRoster) continue;
        std::string tag = "#" + std::to_string(++n);
        pack::Row row = pack::blank_row();
        // Marks drawn sources with 'B' in their first cell; a .txt source never gets this row and
        // is written as its bare tag text.
        row[0] = a.source.ends_with(".txt") ? 'T' : 'B';
        std::vector<std::uint8_t> bytes = a.source.ends_with(".txt")
                                              ? std::vector<std::uint8_t>(tag.begin(), tag.end())
                                              : packtest::with_width({row});
        packtest::write_bytes(dir.file("second/" + a.source), bytes);
    }
    // The same name in both directories: the first directory's copy must win.
    packtest::write_text(dir.file("first/02-the-scene.txt"), "first");
    ASSERT_EQ(run({"-o", output, "--from", dir.file("first"), "--from", dir.file("second")}), 0) << err.str();
    std::vector<std::uint8_t> data = packtest::read_bytes(output);
    ASSERT_EQ(data.size(), kDataBytes);
    EXPECT_EQ(data[0], '#');
    EXPECT_EQ(data[article_table().start_row[1] * 160u], 'f');       // article 2 from the first
    EXPECT_EQ(data[article_table().start_row[4] * 160u], 'B');       // article 5, drawn art
    // Byte 2 is the second character of "#29", since characters sit at even offsets.
    EXPECT_EQ(data[article_table().start_row[28] * 160u + 2], '2');  // "#29"

    // After this removal the lookup ends in the last directory, so the error names second/17.bin,
    // and the run fails before creating the output.
    std::filesystem::remove(dir.file("second/17.bin"));
    EXPECT_EQ(run({"-o", dir.file("other.dat"), "--from", dir.file("first"), "--from", dir.file("second")}),
              1);
    EXPECT_NE(err.str().find("second/17.bin: cannot read"), std::string::npos) << err.str();
    EXPECT_FALSE(std::filesystem::exists(dir.file("other.dat")));
}

TEST_F(PackTool, ManifestWithTheWrongCountFails)
{
    std::string manifest;
    for (int i = 0; i < article_count() - 1; ++i) manifest += names[i] + "\n";
    packtest::write_text(dir.file("short.list"), manifest);
    // 28 names where 29 are needed.
    EXPECT_EQ(run({"-o", output, "-m", dir.file("short.list")}), 1);
    EXPECT_NE(err.str().find("short.list: lists 28 sources; the issue has 29 articles"), std::string::npos)
        << err.str();
    EXPECT_EQ(run({"-o", output, "-m", dir.file("none.list")}), 1);
    EXPECT_NE(err.str().find("none.list: cannot read: No such file or directory"), std::string::npos)
        << err.str();
    // Neither failed run wrote an output or left a temporary; only the manifest was added.
    EXPECT_EQ(dir.names(), names_with({"short.list"}));
}

// One bad source among the 29, and a data file from an earlier run in place.
struct BadSource {
    const char* name;
    int article;       // 1-based
    const char* file;  // replaces the article's source
    // missing writes nothing at the path, content writes `bytes` there and directory makes a
    // directory, which decides whether the bad file shows up in the listing afterwards.
    enum { missing, content, directory } kind;
    std::string bytes;
    const char* says;  // the error line, after "quorv-pack: <dir>/"
};

// Each entry's message gives its own place; e.g. in "AB\x1b[1\x01m" the escape starts at byte 2
// and the 0x01 sits at byte 5, and in the runaway art seven 7-byte "ESC[9999B" moves put X at byte
// 49 after 69993 rows down.
const BadSource kBadSources[] = {
    {"missing file", 5, "gone.ans", BadSource::missing, "",
     "gone.ans: cannot read: No such file or directory"},
    {"directory", 5, "sub.txt", BadSource::directory, "", "sub.txt: cannot read: is a directory"},
    {"not the format its name says", 6, "cover.xb", BadSource::content, "x",
     "cover.xb: byte 0 (0x0): no XBin header (XBIN, 1Ah)"},
    {"broken escape", 7, "bad.ans", BadSource::content, "AB\x1b[1\x01m",
     "bad.ans: byte 5 (0x5): byte 0x01 cannot appear in the escape sequence started at byte 2"},
    {"bad markup", 2, "bad.txt", BadSource::content, "fine\nthen {7,9} not",
     "bad.txt:2:6: bad markup {7,9}: background 9 is not 0-7"},
    {"part row", 3, "bad.bin", BadSource::content, std::string(161, 'x'),
     "bad.bin: byte 0 (0x0): size 161 is not a whole number of 160-column rows (320 bytes each)"},
    {"too long", 25, "long.txt", BadSource::content, std::string(12, '\n'),
     "long.txt: has 12 rows but its place holds 11 (shorten it, or pass --crop to cut it) (article 25)"},
    // The same limit, and the same words, whatever the format: each names its place its own way.
    {"runaway art", 8, "deep.ans", BadSource::content,
     "\x1b[9999B\x1b[9999B\x1b[9999B\x1b[9999B\x1b[9999B\x1b[9999B\x1b[9999BX",
     "deep.ans: byte 49 (0x31): art runs past row 65535"},
    {"runaway text", 25, "deep.txt", BadSource::content, std::string(65536, '\n'),
     "deep.txt:65536: text runs past row 65535"},
    {"name with an escape", 1, "x\x1b[2J.ans", BadSource::missing, "",
     "x\\x1B[2J.ans: cannot read: No such file or directory"},
    {"name with a C1 control", 1,
     "x\xC2\x9B"
     "2J.ans",
     BadSource::missing, "", "x\\xC2\\x9B2J.ans: cannot read: No such file or directory"},
};

// Lets gtest print a parameter by its short name rather than its raw bytes.
void PrintTo(const BadSource& b, std::ostream* os) { *os << b.name; }

class PackToolBadSource : public PackTool, public testing::WithParamInterface<BadSource> {};

// Each case swaps one article's source for a bad one while an earlier run's output is in place,
// and checks the message, exit status 1, and that the old output and directory are untouched.
TEST_P(PackToolBadSource, SaysWhereAndLeavesTheOutputAlone)
{
    const BadSource& b = GetParam();
    const std::vector<std::uint8_t> earlier = packtest::bytes_of("the data file of an earlier run");
    packtest::write_bytes(output, earlier);
    std::string path = dir.file(b.file);
    if (b.kind == BadSource::content) packtest::write_text(path, b.bytes);
    if (b.kind == BadSource::directory) {
        ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
    }
    // Articles are 1-based, sources 0-based.
    sources[b.article - 1] = path;

    EXPECT_EQ(pack_sources(), 1);
    // Messages carry the full path as given, so the expectation is prefixed with the scratch
    // directory.
    std::string expected = "quorv-pack: " + dir.path() + "/" + b.says;
    EXPECT_NE(err.str().find(expected + "\n"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("1 source failed; " + output + " not written\n"), std::string::npos)
        << err.str();
    EXPECT_EQ(packtest::read_bytes(output), earlier);
    std::vector<std::string> expect_names = names_with({"quorv.dat"});
    // A missing source adds no entry; a written bad file or directory does.
    if (b.kind != BadSource::missing) expect_names = names_with({"quorv.dat", b.file});
    EXPECT_EQ(dir.names(), expect_names);
}

// Parameter names become test names, where spaces are not allowed, so they turn into underscores.
INSTANTIATE_TEST_SUITE_P(Table, PackToolBadSource, testing::ValuesIn(kBadSources),
                         [](const testing::TestParamInfo<BadSource>& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

TEST_F(PackTool, ReportsEveryBadSourceInOneRun)
{
    // Two failing sources far apart: the run must go on after the first and report both.
    sources[3] = dir.file("one-missing.txt");
    sources[20] = dir.file("two-missing.ans");
    EXPECT_EQ(pack_sources(), 1);
    EXPECT_NE(err.str().find("one-missing.txt: cannot read"), std::string::npos);
    EXPECT_NE(err.str().find("two-missing.ans: cannot read"), std::string::npos);
    EXPECT_NE(err.str().find("2 sources failed"), std::string::npos);
    // Nothing written: no output and no temporary.
    EXPECT_EQ(dir.names(), names_with({}));
}

TEST_F(PackTool, CropCutsALongSource)
{
    // "keep" plus 20 more newlines makes 21 rows, against the 11 that article 25 holds.
    packtest::write_text(dir.file("long.txt"), "keep\n" + std::string(20, '\n'));
    sources[24] = dir.file("long.txt");  // article 25: 11 rows
    std::vector<std::string> args = {"--crop", "-o", output};
    args.insert(args.end(), sources.begin(), sources.end());
    ASSERT_EQ(run(args), 0) << err.str();
    EXPECT_NE(err.str().find("long.txt: has 21 rows; cropped to 11 (article 25)"), std::string::npos)
        << err.str();
    std::vector<std::uint8_t> data = packtest::read_bytes(output);
    ASSERT_EQ(data.size(), kDataBytes);
    EXPECT_EQ(data[article_table().start_row[24] * 160u], 'k');
    // Article 26's tag is at its own start row, so the crop took exactly 11 rows and nothing
    // spilled over.
    EXPECT_EQ(data[article_table().start_row[25] * 160u], '#');  // article 26 right after
}

TEST_F(PackTool, ExactRefusesAShortSourceInsteadOfPaddingIt)
{
    std::vector<std::string> args = {"--exact", "-o", output};
    args.insert(args.end(), sources.begin(), sources.end());  // one-row sources: all short
    EXPECT_EQ(run(args), 1);
    EXPECT_NE(err.str().find("a1.ans: has 1 rows, needs exactly 50 (article 1)"), std::string::npos)
        << err.str();
    // The refusal comes before any output file is made.
    EXPECT_EQ(dir.names(), names_with({}));  // nothing written
}

TEST_F(PackTool, OutputThatCannotBeReplacedFailsCleanly)
{
    // A directory where the output goes makes the final rename fail, after every source has
    // loaded.
    ASSERT_EQ(::mkdir(output.c_str(), 0755), 0);
    EXPECT_EQ(pack_sources(), 1);
    EXPECT_NE(err.str().find("quorv-pack: " + output + ": cannot rename the temporary file into place"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(dir.names(), names_with({"quorv.dat"}));
}

TEST_F(PackTool, ToBinConvertsOneSourceToItsRows)
{
    std::string bin = dir.file("screen.bin");
    // sources[1] is the .txt with {2,1}, so the first cell is '#' with attribute 0x12 and the
    // other 24 rows are padding.
    ASSERT_EQ(run({"--rows", "25", "--to-bin", bin, sources[1]}), 0) << err.str();
    std::vector<std::uint8_t> data = packtest::read_bytes(bin);
    ASSERT_EQ(data.size(), 25u * kRowBytes);
    EXPECT_EQ(data[0], '#');
    EXPECT_EQ(data[1], 0x12);
    EXPECT_NE(err.str().find("padded with blank rows to 25\n"), std::string::npos) << err.str();

    packtest::write_text(dir.file("tall.txt"), std::string(30, '\n'));
    // The "=" spellings of the options are accepted as well; 30 rows do not fit in 25, so the
    // earlier screen.bin keeps its 25 rows.
    EXPECT_EQ(run({"--rows=25", "--to-bin=" + bin, dir.file("tall.txt")}), 1);
    EXPECT_NE(err.str().find("tall.txt: has 30 rows but its place holds 25"), std::string::npos);
    EXPECT_EQ(packtest::read_bytes(bin).size(), 25u * kRowBytes);
    // The same source succeeds once --crop allows cutting.
    EXPECT_EQ(run({"--rows", "25", "--crop", "--to-bin", bin, dir.file("tall.txt")}), 0);
}

// Without --rows a source becomes its own cells at its own width, with a SAUCE record that
// states the width and keeps the source's own, so the file reads back as it was.
TEST_F(PackTool, ToBinWithoutRowsKeepsTheSourcesWidth)
{
    // The record gives the art 100 columns (tinfo[0]) and sets flags to 1; the expected result
    // reads that back as iCE colours on.
    std::string ans = dir.file("wide.ans");
    formats::Sauce s;
    s.title = "Wide";
    s.data_type = 1;
    s.file_type = 1;
    s.tinfo[0] = 100;
    s.flags = 1;
    s.comments = {"kept"};
    // 150 characters at 100 columns make one full row and a 50-column second row, hence height 2.
    std::vector<std::uint8_t> art = packtest::bytes_of(std::string(150, 'w'));
    std::vector<std::uint8_t> rec = formats::write_sauce(s, 150);
    art.insert(art.end(), rec.begin(), rec.end());
    packtest::write_bytes(ans, art);

    std::string bin = dir.file("wide.bin");
    ASSERT_EQ(run({"--to-bin", bin, ans}), 0) << err.str();
    std::vector<std::uint8_t> data = packtest::read_bytes(bin);
    formats::Loaded back = formats::load_bin(data);
    ASSERT_TRUE(back.ok) << back.problem.message;
    EXPECT_EQ(back.canvas.width, 100);
    EXPECT_EQ(back.canvas.height, 2);
    // 2 rows × 100 columns × 2 bytes per cell is 400 bytes of content before the new record.
    EXPECT_EQ(formats::read_sauce(data).content_length, 400u);
    EXPECT_TRUE(back.canvas.ice);
    ASSERT_TRUE(back.canvas.sauce);
    EXPECT_EQ(back.canvas.sauce->title, "Wide");
    EXPECT_EQ(back.canvas.sauce->comments, std::vector<std::string>{"kept"});
}

// --info speaks for a file: one key a line, in a fixed order, text in CP437's pictures (ESC
// is an arrow, never a live escape).
TEST_F(PackTool, InfoSpeaksForAFile)
{
    std::string ans = dir.file("piece.asc");
    formats::Sauce s;
    // The title holds 0x82 and a real ESC; --info must print them as their CP437 pictures, é and
    // ←, and flag control bytes in a "doubt" line.
    s.title = "Caf\x82 \x1b[2J";
    s.author = "vexmoor";
    s.group = "tarrow";
    s.date = "19970101";
    s.data_type = 1;
    s.file_type = 1;
    s.tinfo[0] = 40;
    s.flags = 0x01 | 0x02 | 0x10;
    s.font = "IBM VGA 850";
    s.comments = {"one", "two"};
    std::vector<std::uint8_t> art = packtest::bytes_of("hello\r\nthere");
    std::vector<std::uint8_t> rec = formats::write_sauce(s, 12);
    art.insert(art.end(), rec.begin(), rec.end());
    packtest::write_bytes(ans, art);

    // The expected text fixes both each value and the order of the keys; comments get one line
    // each.
    ASSERT_EQ(run({"--info", ans}), 0) << err.str();
    EXPECT_EQ(out.str(), "format: ansi\n"
                         "columns: 40\n"
                         "rows: 2\n"
                         "ice: yes\n"
                         "letter-spacing: 8\n"
                         "aspect: square\n"
                         "font: IBM VGA (for code page 850: drawn with CP437's glyphs, no font for it here)\n"
                         "title: Caf\u00e9 \u2190[2J\n"
                         "author: vexmoor\n"
                         "group: tarrow\n"
                         "date: 19970101\n"
                         "comments: one\n"
                         "comments: two\n"
                         "animated: no\n"
                         "doubt: control bytes in its text fields\n");
    EXPECT_EQ(err.str(), "");

    // The magic alone, without the 1Ah byte after it, is not a header.
    packtest::write_text(dir.file("bad.xb"), "XBIN");
    EXPECT_EQ(run({"--info", dir.file("bad.xb")}), 1);
    EXPECT_NE(err.str().find("bad.xb: byte 0 (0x0): no XBin header"), std::string::npos) << err.str();
}

// One bad command line and a piece of the single line it must produce.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* says;
};

// Each entry breaks exactly one rule about how options combine; the relative names are never
// opened, since the usage check comes first.
const UsageCase kUsage[] = {
    {"nothing", {}, "no output: give -o FILE"},
    {"too few sources", {"-o", "out.dat", "a.ans", "b.ans"}, "expected 29 sources, one per article, got 2"},
    {"unknown option", {"-o", "out.dat", "--frob"}, "unknown option '--frob'"},
    {"a flag given a value", {"-o", "out.dat", "--crop=no"}, "--crop takes no value"},
    {"-o without a name", {"-o"}, "-o needs one file name, given once"},
    {"-o twice", {"-o", "a", "-o", "b"}, "-o needs one file name, given once"},
    {"manifest and sources", {"-o", "x", "-m", "list", "a.ans"}, "either a manifest or sources"},
    {"--rows alone", {"--rows", "3", "-o", "x"}, "--rows goes with --to-bin"},
    {"--crop without rows", {"--to-bin", "x.bin", "--crop", "a.ans"}, "--crop and --exact go with --rows"},
    {"--info of two sources", {"--info", "a.ans", "b.ans"}, "--info describes exactly one source, not 2"},
    {"--info with an output", {"--info", "-o", "x", "a.ans"}, "--info takes one source and no other option"},
    {"zero rows", {"--rows", "0", "--to-bin", "x.bin", "a.ans"}, "--rows needs one count"},
    {"rows not a number", {"--rows", "2x", "--to-bin", "x.bin", "a.ans"}, "--rows needs one count"},
    {"two sources to convert",
     {"--rows", "2", "--to-bin", "x.bin", "a.ans", "b.ans"},
     "exactly one source, not 2"},
};

void PrintTo(const UsageCase& u, std::ostream* os) { *os << u.name; }

class PackToolUsage : public PackTool, public testing::WithParamInterface<UsageCase> {};

// Usage errors exit 2, unlike failed sources (1), and print exactly one line starting "quorv-pack:
// " and nothing to standard output.
TEST_P(PackToolUsage, IsExitTwoWithOneLine)
{
    const UsageCase& u = GetParam();
    EXPECT_EQ(run(u.args), 2);
    std::string e = err.str();
    EXPECT_EQ(e.rfind("quorv-pack: ", 0), 0u) << e;
    EXPECT_NE(e.find(u.says), std::string::npos) << e;
    EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
    EXPECT_EQ(out.str(), "");
}

// Names hold hyphens and other punctuation, so anything not alphanumeric becomes an underscore to
// make a valid test name.
INSTANTIATE_TEST_SUITE_P(Table, PackToolUsage, testing::ValuesIn(kUsage),
                         [](const testing::TestParamInfo<UsageCase>& info) {
                             std::string n;
                             for (const char* p = info.param.name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

TEST_F(PackTool, HelpExplainsFormatsAndMarkup)
{
    // Help goes to standard output with exit 0 and must mention each option, format and markup
    // form a user needs.
    ASSERT_EQ(run({"--help"}), 0);
    for (const char* s :
         {"-o OUTPUT", "-m MANIFEST", "--to-bin", "--crop", ".ans", ".bin", ".txt", "{N,M}", "{-}", "{{"})
        EXPECT_NE(out.str().find(s), std::string::npos) << s;
    EXPECT_EQ(err.str(), "");
    // run clears out, so only the version line is compared.
    ASSERT_EQ(run({"--version"}), 0);
    EXPECT_EQ(out.str(), "quorv-pack 1.0\n");
}

}  // namespace
