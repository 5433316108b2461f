// SPDX-License-Identifier: BSD-2-Clause
// Pieces and packs made into issues: what the reader is given (menus, labels, viewers, rows)
// read back from the data file built, and the reader's limits kept whatever the art.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "formats/sauce.h"
#include "issue/data_file.h"
#include "issue/issue_text.h"
#include "packs/pack_issue.h"

namespace {

// A .bin piece of `columns` x `rows` cells, each cell's character its column's tens digit
// ('0' + column / 10 % 10), with a SAUCE record of the given title, author and group.
std::vector<std::uint8_t> bin_piece(int columns, int rows, const std::string& title = "",
                                    const std::string& author = "", const std::string& group = "")
{
    std::vector<std::uint8_t> b;
    for (int r = 0; r < rows; ++r)
        for (int x = 0; x < columns; ++x) {
            b.push_back(static_cast<std::uint8_t>('0' + x / 10 % 10));
            b.push_back(0x1F);
        }
    formats::Sauce s;
    s.title = title;
    s.author = author;
    s.group = group;
    s.data_type = static_cast<std::uint8_t>(formats::SauceData::binary_text);
    s.file_type = static_cast<std::uint8_t>(columns / 2);
    std::vector<std::uint8_t> record = formats::write_sauce(s, static_cast<std::uint32_t>(b.size()));
    b.insert(b.end(), record.begin(), record.end());
    return b;
}

struct Read {
    issue::Issue issue;
    std::vector<std::uint8_t> rows;  // every article's rows, in order
};

Read read_back(const packs::Built& b)
{
    Read r;
    EXPECT_TRUE(b.ok) << b.error;
    if (!b.ok) return r;
    const std::uint8_t* n = b.data.data() + sizeof issue::kIssueMark;
    std::uint32_t length = n[0] | n[1] << 8 | n[2] << 16 | static_cast<std::uint32_t>(n[3]) << 24;
    issue::IssueText t = issue::parse_issue_text(
        std::string_view(reinterpret_cast<const char*>(n + 4), length), issue::TextForm::kDescriptor);
    EXPECT_TRUE(t.ok) << t.error;
    r.issue = t.issue;
    r.rows.assign(b.data.begin() + issue::rows_offset(length), b.data.end());
    return r;
}

TEST(PieceIssue, AWidePieceIsItsStripsLabelledWithItsSauce)
{
    Read r = read_back(packs::issue_of_piece(bin_piece(200, 3, "WIDE", "ARTIST", "CREW"), "wide.bin"));
    ASSERT_EQ(r.issue.articles.size(), 3u);
    const char* labels[] = {"WIDE by ARTIST/CREW  1-80/200", "WIDE by ARTIST/CREW  81-160/200",
                            "WIDE by ARTIST/CREW  121-200/200"};  // the last strip ends at the edge
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(r.issue.articles[i].label, labels[i]);
        EXPECT_EQ(r.issue.articles[i].rows, 3u);
        EXPECT_EQ(r.issue.articles[i].viewer, issue::Viewer::kArt);
    }
    ASSERT_EQ(r.rows.size(), 9u * kRowBytes);
    EXPECT_EQ(r.rows[0], '0');
    EXPECT_EQ(r.rows[3 * kRowBytes], '8');      // the second strip starts at column 81
    EXPECT_EQ(r.rows[6 * kRowBytes], '2');      // the third at column 121
    EXPECT_EQ(r.rows[7 * kRowBytes - 2], '9');  // and ends with column 200
}

TEST(PieceIssue, StaysWithinTheReadersLimits)
{
    struct Case {
        int columns, rows;
        std::size_t articles;
        const char* note;  // part of a note it must leave, or ""
    };
    const Case cases[] = {
        // columns rows  articles  note
        {40, 2, 1, ""},  // narrower than the screen: blanks beside it
        {80, 601, 1, "shows the first 600 of its 601 rows"},
        {480, 1, 6, ""},
    };
    for (const Case& c : cases) {
        packs::Built b = packs::issue_of_piece(bin_piece(c.columns, c.rows), "p.bin");
        Read r = read_back(b);
        EXPECT_EQ(r.issue.articles.size(), c.articles) << c.columns;
        EXPECT_EQ(issue::check_issue(r.issue).message, "");
        bool noted = std::any_of(b.notes.begin(), b.notes.end(),
                                 [&](const std::string& n) { return n.find(c.note) != std::string::npos; });
        EXPECT_TRUE(noted || !*c.note) << c.note;
    }
    Read narrow = read_back(packs::issue_of_piece(bin_piece(40, 1), "p.bin"));
    EXPECT_EQ(narrow.rows[40 * 2], ' ');
    EXPECT_EQ(narrow.issue.articles[0].label, "p.bin");

    packs::Built broken = packs::issue_of_piece(std::vector<std::uint8_t>(3, 0), "odd.bin");
    EXPECT_FALSE(broken.ok);
    EXPECT_NE(broken.error.find("odd.bin: "), std::string::npos) << broken.error;
}

TEST(PackIssue, FilesArtistsMenusAndInfo)
{
    auto member = [](std::string name, std::vector<std::uint8_t> bytes) {
        return packs::Member{name, [bytes](std::vector<std::uint8_t>& out, std::string&) {
                                 out = bytes;
                                 return true;
                             }};
    };
    std::string diz = "  COOL PACK 97\r\n";
    std::vector<packs::Member> members = {
        member("FILE_ID.DIZ", {diz.begin(), diz.end()}),
        member("zz-late.bin", bin_piece(80, 2)),
        member("one.bin", bin_piece(80, 2, "ONE", "Ann")),
        member("demo.exe", {1, 2}),
        member("inner.zip", {1, 2}),
        packs::Member{"gone.ans",
                      [](std::vector<std::uint8_t>&, std::string& why) {
                          why = "truncated archive";
                          return false;
                      }},
    };
    packs::Built b = packs::issue_of_pack("pack", members, {"listing's own note"});
    Read r = read_back(b);
    EXPECT_EQ(r.issue.name, "COOL PACK 97");
    std::vector<std::string> titles;
    for (const issue::Menu& m : r.issue.menus) titles.push_back(m.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"INFO", "Ann", "zz"}));
    std::vector<std::string> labels;
    for (const issue::Article& a : r.issue.articles) labels.push_back(a.label);
    EXPECT_EQ(labels,
              (std::vector<std::string>{"FILE_ID.DIZ", "NOTES ON THE PACK", "ONE by Ann", "zz-late.bin"}));
    for (const char* note : {"listing's own note", "demo.exe: not a text-mode piece",
                             "inner.zip: an archive inside", "gone.ans: truncated archive"})
        EXPECT_TRUE(std::any_of(b.notes.begin(), b.notes.end(), [&](const std::string& n) {
            return n.find(note) != std::string::npos;
        })) << note;

    EXPECT_FALSE(packs::issue_of_pack("empty", {}, {}).ok);

    // More pieces and artists than the bar and the issue hold: cut to the issue's articles,
    // laid out within its menus.
    std::vector<packs::Member> many;
    for (int i = 0; i < 120; ++i)
        many.push_back(
            member("g" + std::to_string(i % 20) + "-p" + std::to_string(i) + ".bin", bin_piece(80, 1)));
    packs::Built full = packs::issue_of_pack("many", many, {});
    Read all = read_back(full);
    EXPECT_EQ(all.issue.articles.size(), static_cast<std::size_t>(issue::kMostArticles));
    EXPECT_EQ(issue::check_issue(all.issue).message, "");
}

TEST(PackIssue, ArtistOfAPiece)
{
    struct Case {
        const char* author;
        const char* file;
        const char* artist;
    };
    const Case cases[] = {
        // author    file                artist
        {"Ann  ", "x.ans", "Ann"},    {"", "tx-cool.ans", "tx"}, {"", "sub/ab_thing.bin", "ab"},
        {"", "COOL.CIA", "CIA"},      {"", "plain.ans", ""},     {"", "-lead.ans", ""},
        {"\x1b[2J", "x.ans", "?[2J"},
    };
    for (const Case& c : cases) EXPECT_EQ(packs::artist_of(c.author, c.file), c.artist) << c.file;
}

}  // namespace
