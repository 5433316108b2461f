// SPDX-License-Identifier: BSD-2-Clause
// `quorv PIECE` and `quorv FOLDER` run as a user starts them, headless: the piece rolls in,
// pans and names itself on the last row; the folder is an issue whose menus are its artists
// and whose notes say what was set aside; paths that cannot be shown end with one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "formats/sauce.h"
#if QUORV_TEST_ARCHIVES
#include <archive.h>
#include <archive_entry.h>
#endif
#include "platform/pc/place.h"
#include "tests/e2e/quorv_run.h"
#include "tests/support/temp_dir.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

struct Scratch {
    testing_support::TempDir folder{"quorv-art"};
    fs::path dir = folder.path();
    std::string file(const std::string& name, const std::string& bytes) const
    {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }
};

// A .bin piece whose left 80 columns are 'L' and the rest 'R', row r's first cell the
// letter 'a' + r, with SAUCE's title, author and group.
std::string wide_piece(int columns, int rows, const std::string& title, const std::string& author,
                       const std::string& group)
{
    std::string b;
    for (int r = 0; r < rows; ++r)
        for (int x = 0; x < columns; ++x) {
            b += x == 0 ? static_cast<char>('a' + r) : x < 80 ? 'L' : 'R';
            b += '\x1F';
        }
    formats::Sauce s;
    s.title = title;
    s.author = author;
    s.group = group;
    s.data_type = static_cast<std::uint8_t>(formats::SauceData::binary_text);
    s.file_type = static_cast<std::uint8_t>(columns / 2);
    std::vector<std::uint8_t> record = formats::write_sauce(s, static_cast<std::uint32_t>(b.size()));
    return b + std::string(record.begin(), record.end());
}

RunOptions art_run(const std::string& path, const std::string& keys)
{
    RunOptions o;
    o.keys = keys;
    o.data = DataFile::Missing;  // the art is all it reads
    o.args = {path};
    return o;
}

std::vector<std::string> road_of(const RunResult& r)
{
    std::vector<std::string> places;
    for (const RecordedFrame& f : r.frames) {
        std::string p = platform::place_text(f.place);
        if (places.empty() || places.back() != p) places.push_back(p);
    }
    return places;
}

const RecordedFrame* last_at(const RunResult& r, const std::string& place)
{
    const RecordedFrame* found = nullptr;
    for (const RecordedFrame& f : r.frames)
        if (platform::place_text(f.place) == place) found = &f;
    return found;
}

bool shows(const RecordedFrame& f, const std::string& text)
{
    for (int row = 0; row < f.rows; ++row)
        if (f.text(row, 0, 80).find(text) != std::string::npos) return true;
    return false;
}

TEST(ArtRun, APieceRollsInPansAndLeavesOnEsc)
{
    Scratch s;
    std::string piece = s.file("wide.bin", wide_piece(160, 30, "WIDE", "ARTIST", "CREW"));
    RunResult r = run_quorv(art_run(piece, R"(
wait:1500 Right     # 30 rows roll in at 25 ms a row, then the second strip
wait:300 Left
wait:300 Esc
)"));
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(road_of(r),
              (std::vector<std::string>{"article 1 row 0", "article 2 row 6", "article 1 row 6"}));

    const RecordedFrame* rolled = last_at(r, "article 1 row 0");
    ASSERT_NE(rolled, nullptr);
    EXPECT_EQ(rolled->text(0, 0, 3), "gLL");  // rows 6-29 of the piece fill rows 0-23
    EXPECT_EQ(rolled->text(23, 0, 1), "~");   // 'a' + 29
    EXPECT_EQ(rolled->text(24, 2, 30), "WIDE by ARTIST/CREW  1-80/160 ");
    EXPECT_EQ(rolled->ch(24, 79), 0x10);  // Right leads on

    const RecordedFrame* panned = last_at(r, "article 2 row 6");
    ASSERT_NE(panned, nullptr);
    EXPECT_EQ(panned->text(0, 0, 80), std::string(80, 'R'));
    EXPECT_EQ(panned->text(24, 2, 31), "WIDE by ARTIST/CREW  81-160/160");
    EXPECT_EQ(panned->ch(24, 0), 0x11);                               // Left leads back
    EXPECT_EQ(r.frames.back().text(0, 0, 80), std::string(80, ' '));  // Esc clears and ends
}

TEST(ArtRun, AFolderIsAnIssueOfItsArtists)
{
    Scratch outside;
    std::string secret = outside.file("secret.ans", "SECRET");
    Scratch s;
    s.file("FILE_ID.DIZ", "  TEST PACK 97\r\n");
    s.file("zz-late.bin", wide_piece(80, 3, "LATE", "", ""));
    s.file("sub/one.bin", wide_piece(80, 3, "ONE", "Ann", ""));
    ::symlink(secret.c_str(), (s.dir / "link.ans").c_str());
    ::mkfifo((s.dir / "pipe.ans").c_str(), 0600);
    RunResult r = run_quorv(art_run(s.dir, R"(
wait:1000 Enter     # the title: the DIZ
wait:1000 Down
wait:300 Enter      # INFO: the notes on the pack
wait:1500 Esc
wait:800 Right
wait:300 Enter      # Ann: ONE
wait:1500 Esc
wait:800 Esc
)"));
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_NE(r.stderr_text.find("link.ans: a link out of the folder, not followed"), std::string::npos);

    const RecordedFrame* title = last_at(r, "title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(0, 0, 14), "  TEST PACK 97");
    const RecordedFrame* menu = last_at(r, "menu 2 item 1");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(shows(*menu, "INFO")) << menu->text(0, 0, 80);
    EXPECT_TRUE(shows(*menu, "Ann")) << menu->text(0, 0, 80);
    EXPECT_TRUE(shows(*menu, "ONE by Ann"));

    const RecordedFrame* notes = last_at(r, "article 2 row 0");
    ASSERT_NE(notes, nullptr);
    for (const char* note : {"pipe.ans: not a regular file", "link.ans: a link out of the folder"})
        EXPECT_TRUE(shows(*notes, note)) << note;
    EXPECT_FALSE(shows(*notes, "SECRET"));
    const RecordedFrame* one = last_at(r, "article 3 row 0");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->text(0, 0, 3), "aLL");
}

// A pack's piece is shown as its SAUCE asks (iCE colours, 8-dot letters) while it is open,
// and the menu and the pack's other pieces in mode 3's own.
TEST(ArtRun, APacksPieceWearsItsLookWhileItIsOpen)
{
    auto piece = [](const std::string& title, std::uint8_t flags) {
        std::string b = "\x1b[5;44m" + title + "\r\n";
        formats::Sauce s;
        s.title = title;
        s.author = "Ann";
        s.data_type = 1;
        s.file_type = 1;
        s.tinfo[0] = 80;
        s.flags = flags;
        std::vector<std::uint8_t> record = formats::write_sauce(s, static_cast<std::uint32_t>(b.size()));
        return b + '\x1a' + std::string(record.begin(), record.end());
    };
    Scratch s;
    s.file("a-ice.ans", piece("ICY", 0x01 | 0x02));  // iCE colours, 8-pixel letters
    s.file("b-plain.ans", piece("PLAIN", 0));
    RunResult r = run_quorv(art_run(s.dir, R"(
wait:1000 Enter     # the title
wait:800 Right
wait:300 Enter      # Ann: ICY
wait:1500 Esc
wait:800 Down
wait:300 Enter      # Ann: PLAIN
wait:1500 Esc
wait:800 Esc
)"));
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    struct Case {
        const char* place;
        bool blink;
        int dot_width;
    };
    for (Case c : {Case{"article 2 row 0", false, 8}, Case{"article 3 row 0", true, 9},
                   Case{"menu 2 item 2", true, 9}}) {
        SCOPED_TRACE(c.place);
        const RecordedFrame* f = last_at(r, c.place);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->blink, c.blink);
        EXPECT_EQ(f->dot_width, c.dot_width);
    }
    EXPECT_EQ(last_at(r, "article 2 row 0")->text(0, 0, 3), "ICY");
}

// An XBin of a pack brings its own font and palette while it is open; the ROM font and the
// DAC as they were are back in the menu.
TEST(ArtRun, APacksXBinBringsItsFontAndPalette)
{
    std::string xb = "XBIN\x1a";
    xb += std::string("\x50\x00\x01\x00\x10\x03", 6);  // 80x1, 16 lines, a palette and a font
    for (int c = 0; c < 16; ++c) xb += std::string{static_cast<char>(c), 0, static_cast<char>(63 - c)};
    for (int g = 0; g < 256; ++g) xb += std::string(16, static_cast<char>(g == 'A' ? 0x81 : 0));
    for (int x = 0; x < 80; ++x) xb += std::string{x == 0 ? 'A' : ' ', '\x1f'};
    Scratch s;
    s.file("own.xb", xb);
    RunResult r = run_quorv(art_run(s.dir, R"(
wait:1000 Enter     # the title
wait:800 Right
wait:300 Enter      # the piece
wait:1500 Esc
wait:800 Esc
)"));
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    const RecordedFrame* open = last_at(r, "article 2 row 0");
    ASSERT_NE(open, nullptr);
    ASSERT_NE(open->font, nullptr);
    EXPECT_EQ(open->font->glyph('A')[0], 0x81);
    EXPECT_EQ(open->palette[1][0], 1);  // colour 1: R 1, G 0, B 62
    EXPECT_EQ(open->palette[1][2], 62);
    const RecordedFrame* menu = last_at(r, "menu 2 item 1");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->font, nullptr);
    const RecordedFrame* before = nullptr;
    for (const RecordedFrame& f : r.frames)
        if (platform::place_text(f.place) == "menu 2 item 1") {
            before = &f;
            break;
        }
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(palette_hex(*menu), palette_hex(*before));
}

TEST(ArtRun, WhatCannotBeShownEndsWithOneLine)
{
    Scratch s;
    s.file("empty/readme.exe", "MZ");
    ::mkfifo((s.dir / "pipe.ans").c_str(), 0600);
    s.file("odd.bin", "abc");
    struct Case {
        std::string path;
        const char* says;
    };
    const Case cases[] = {
        {s.dir / "nowhere.ans", "nowhere.ans: No such file or directory"},
        {s.dir / "pipe.ans", "pipe.ans: not a regular file"},
        {s.dir / "odd.bin", "odd.bin: size 3 is not a whole number"},
        {s.dir / "empty", "no piece of the pack could be read"},
    };
    for (const Case& c : cases) {
        RunResult r = run_quorv(art_run(c.path, "wait:100 Esc"));
        EXPECT_EQ(r.exit_code, 1) << c.path;
        EXPECT_NE(r.stderr_text.find(c.says), std::string::npos) << r.stderr_text;
    }
}

// An ANSImation of ten screens, each cleared and filled with its number.
std::string animation()
{
    std::string out;
    for (int i = 0; i < 10; ++i) {
        out += "\x1b[2J\x1b[1;1H";
        for (int k = 0; k < 50; ++k) out += "FRAME " + std::to_string(i) + " ";
        out += "\r\n";
    }
    return out;  // 4120 bytes
}

TEST(ArtRun, AModemPlaysTheBytesInTheirTimeAndStopsOnTheLastScreen)
{
    Scratch s;
    std::string anim = animation();
    std::string path = s.file("anim.ans", anim);
    const double frame_s = 0.014268;
    const double bytes = static_cast<double>(anim.size());
    struct Case {
        const char* baud;
        const char* keys;
        double seconds;  // from the first frame to the last screen
    };
    const Case cases[] = {
        {"9600", "wait:6000 Esc", bytes * 8 / 9600},
        // b at one second: 300 bytes came at 2400 baud, the rest at 9600.
        {"2400", "wait:1000 b wait:6000 Esc", 1.0 + (bytes - 300) * 8 / 9600},
    };
    for (const Case& c : cases) {
        RunOptions o = art_run(path, c.keys);
        o.args = {"--baud", c.baud, path};
        RunResult r = run_quorv(o);
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
        ASSERT_GE(r.frames.size(), 3u);
        // The last screen is the last before Esc cleared it; its time is the play's end.
        const RecordedFrame& last = r.frames[r.frames.size() - 2];
        EXPECT_EQ(last.text(0, 0, 16), "FRAME 9 FRAME 9 ") << c.baud;
        double took = static_cast<double>(last.time - r.frames.front().time) / 1e9;
        EXPECT_NEAR(took, c.seconds, 2 * frame_s) << c.baud << " " << c.keys;
    }
}

// The library served over SSH: the packs in the folder the operator named, one menu each,
// and nothing outside it however its packs and links point; nothing written into it.
TEST(ArtRun, ALibraryShowsItsPacksAndNothingOutsideIt)
{
    Scratch outside;
    std::string secret = outside.file("secret.ans", "SECRET");
    Scratch s;
    s.file("alpha/one.bin", wide_piece(80, 3, "ONE", "", ""));
    s.file("alpha/FILE_ID.DIZ", "ALPHA PACK\r\n");
    ::symlink(secret.c_str(), (s.dir / "alpha/leak.ans").c_str());
    ::symlink("../../", (s.dir / "alpha/up").c_str());
    ::symlink(outside.dir.c_str(), (s.dir / "elsewhere").c_str());
    ::mkfifo((s.dir / "pipe.zip").c_str(), 0600);
    s.file("loose.ans", "LOOSE");
    auto listing = [&] {
        std::vector<std::string> all;
        for (const auto& e : fs::recursive_directory_iterator(s.dir)) all.push_back(e.path());
        std::sort(all.begin(), all.end());
        return all;
    };
    std::vector<std::string> before = listing();
    RunOptions o = art_run("", R"(
wait:1000 Enter     # the title
wait:1000 Right
wait:300 Enter      # alpha: ONE
wait:1500 Esc
wait:800 Left
wait:300 End
wait:300 Enter      # INFO: the notes, last
wait:1500 Esc
wait:800 Esc
)");
    o.args = {"--library", s.dir.string()};
    RunResult r = run_quorv(o);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    struct Case {
        const char* note;
    };
    const Case notes[] = {
        {"elsewhere: a link out of the library, not followed"},
        {"alpha: leak.ans: a link out of the folder, not followed"},
        {"alpha: up: a link out of the folder"},
        {"pipe.zip: neither a folder nor an archive"},
        {"loose.ans: neither a folder nor an archive"},
    };
    for (const Case& c : notes) EXPECT_NE(r.stderr_text.find(c.note), std::string::npos) << c.note;
    const RecordedFrame* one = nullptr;
    for (const RecordedFrame& f : r.frames) {
        EXPECT_FALSE(shows(f, "SECRET"));
        if (f.place.kind == platform::Place::Kind::kArticle && f.text(0, 0, 3) == "aLL") one = &f;
    }
    EXPECT_NE(one, nullptr);
    EXPECT_EQ(listing(), before);
}

#if QUORV_TEST_ARCHIVES
// A zip of the named members, written with libarchive.
std::string zip_of(const std::vector<std::pair<std::string, std::string>>& members)
{
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    std::vector<char> buffer(1 << 20);
    size_t used = 0;
    archive_write_open_memory(a, buffer.data(), buffer.size(), &used);
    for (const auto& [name, bytes] : members) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, name.c_str());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_size(e, static_cast<la_int64_t>(bytes.size()));
        archive_write_header(a, e);
        archive_write_data(a, bytes.data(), bytes.size());
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
    return std::string(buffer.data(), used);
}

TEST(ArtRun, AnArchiveIsAPackAndWritesNothing)
{
    Scratch s;
    std::string zip = s.file("pack.zip", zip_of({{"tx-one.bin", wide_piece(80, 3, "ONE", "", "")},
                                                 {"../../escape.ans", "ESCAPE"},
                                                 {"inner.zip", "PK"}}));
    RunOptions o = art_run(zip, R"(
wait:1000 Enter     # the title
wait:1000 Right
wait:300 Enter      # tx: ONE
wait:1500 Esc
wait:800 Esc
)");
    o.record_dir = (s.dir / "rec").string();
    RunResult r = run_quorv(o);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    for (const char* note :
         {"../../escape.ans: a \"..\" part", "inner.zip: an archive inside the pack, listed, not opened"})
        EXPECT_NE(r.stderr_text.find(note), std::string::npos) << note;
    const RecordedFrame* one = last_at(r, "article 2 row 0");  // after the notes
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->text(0, 0, 3), "aLL");
    // Nothing from the archive reached the disk: the folder holds the archive and the recording.
    std::vector<std::string> there;
    for (const auto& e : fs::directory_iterator(s.dir)) there.push_back(e.path().filename());
    std::sort(there.begin(), there.end());
    EXPECT_EQ(there, (std::vector<std::string>{"pack.zip", "rec"}));
    EXPECT_FALSE(fs::exists(s.dir.parent_path() / "escape.ans"));
}
#else
TEST(ArtRun, WithoutLibarchiveAnArchiveIsRefusedSayingSo)
{
    Scratch s;
    RunResult r = run_quorv(art_run(s.file("pack.zip", "PK"), "wait:100 Esc"));
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.stderr_text.find("archives need libarchive"), std::string::npos) << r.stderr_text;
}
#endif

}  // namespace
}  // namespace e2e
