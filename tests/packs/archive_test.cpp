// SPDX-License-Identifier: BSD-2-Clause
// Archives as packs: the members listed and read from memory, and every hostile member set
// aside with a note while the rest stays readable.  The archives are written here with
// libarchive itself, member by member, so each case is exactly what it claims.
#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "packs/archive.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Entry {
    std::string name;
    std::string bytes;
    unsigned type = AE_IFREG;
    std::string link;      // for AE_IFLNK
    long long claim = -1;  // the size its header states, when not the bytes' own
};

// An archive of the entries in libarchive's format `format` ("ustar", "zip"), as bytes.
std::string archive_of(const char* format, const std::vector<Entry>& entries)
{
    archive* a = archive_write_new();
    archive_write_set_format_by_name(a, format);
    std::vector<char> buffer(32 << 20);
    size_t used = 0;
    archive_write_open_memory(a, buffer.data(), buffer.size(), &used);
    for (const Entry& e : entries) {
        archive_entry* ae = archive_entry_new();
        archive_entry_set_pathname(ae, e.name.c_str());
        archive_entry_set_filetype(ae, e.type);
        archive_entry_set_perm(ae, 0644);
        archive_entry_set_size(ae, e.claim >= 0 ? e.claim : static_cast<la_int64_t>(e.bytes.size()));
        if (!e.link.empty()) archive_entry_set_symlink(ae, e.link.c_str());
        archive_write_header(a, ae);
        if (!e.bytes.empty()) archive_write_data(a, e.bytes.data(), e.bytes.size());
        archive_entry_free(ae);
    }
    archive_write_close(a);
    archive_write_free(a);
    return std::string(buffer.data(), used);
}

struct Scratch {
    testing_support::TempDir folder{"quorv-archive"};
    fs::path dir = folder.path();
    std::string file(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }
};

bool noted(const packs::Listing& l, const std::string& part)
{
    return std::any_of(l.notes.begin(), l.notes.end(),
                       [&](const std::string& n) { return n.find(part) != std::string::npos; });
}

std::string read_member(const packs::Member& m)
{
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!m.read(bytes, why)) return "error: " + why;
    return std::string(bytes.begin(), bytes.end());
}

TEST(ArchiveListing, HostileMembersAreSetAsideAndTheRestRead)
{
    Scratch s;
    std::string big(packs::kMostMemberBytes + 1, '\0');
    for (const char* format : {"ustar", "zip"}) {
        std::string path = s.file(std::string("pack.") + (format[0] == 'z' ? "zip" : "tar"),
                                  archive_of(format, {
                                                         {"a.ans", "AAA"},
                                                         {"../evil.ans", "E"},
                                                         {"/abs.ans", "E"},
                                                         {"x\x1by.ans", "E"},
                                                         {"bad\xff.ans", "E"},
                                                         {"a/b/c.ans", "E"},
                                                         {"link.ans", "", AE_IFLNK, "/etc/passwd"},
                                                         {"huge.bin", big},
                                                         {"sub/b.ans", "BBB"},
                                                     }));
        packs::Listing l = packs::list_archive(path);
        ASSERT_TRUE(l.ok) << format << ": " << l.error;
        ASSERT_EQ(l.members.size(), 2u) << format;
        EXPECT_EQ(l.members[0].name, "a.ans");
        EXPECT_EQ(l.members[1].name, "sub/b.ans");
        // Read out of order and again: the second pass starts over when it must.
        EXPECT_EQ(read_member(l.members[1]), "BBB") << format;
        EXPECT_EQ(read_member(l.members[0]), "AAA") << format;
        EXPECT_EQ(read_member(l.members[1]), "BBB") << format;
        for (const char* note : {"../evil.ans: a \"..\" part", "/abs.ans: an absolute path",
                                 "x?y.ans: control", "bad?.ans: a name that is not UTF-8",
                                 "a/b/c.ans: below the first folder", "link.ans: a link", "huge.bin: claims"})
            EXPECT_TRUE(noted(l, note)) << format << ": " << note;
    }
}

TEST(ArchiveListing, DamageAndStrangersAreSaid)
{
    Scratch s;
    std::string tar =
        archive_of("ustar", {{"a.ans", "AAA"}, {"b.ans", std::string(4000, 'B')}, {"c.ans", "C"}});
    packs::Listing cut = packs::list_archive(s.file("cut.tar", tar.substr(0, 512 + 512 + 512 + 1000)));
    ASSERT_TRUE(cut.ok) << cut.error;
    ASSERT_GE(cut.members.size(), 1u);
    EXPECT_EQ(read_member(cut.members[0]), "AAA");  // what came before the damage
    bool said = noted(cut, "damaged or cut short");
    for (const packs::Member& m : cut.members) said = said || read_member(m).rfind("error: ", 0) == 0;
    EXPECT_TRUE(said);

    packs::Listing junk = packs::list_archive(s.file("junk.zip", std::string(300, 'x')));
    EXPECT_FALSE(junk.ok);
    EXPECT_NE(junk.error.find("junk.zip: "), std::string::npos) << junk.error;
}

TEST(ArchiveListing, ManyMembersAreCountedNotAllListed)
{
    Scratch s;
    std::vector<Entry> many;
    for (std::size_t i = 0; i < packs::kMostMembers + 3; ++i)
        many.push_back({"p" + std::to_string(i) + ".ans", "x"});
    packs::Listing l = packs::list_archive(s.file("many.zip", archive_of("zip", many)));
    ASSERT_TRUE(l.ok) << l.error;
    EXPECT_EQ(l.members.size(), packs::kMostMembers);
    EXPECT_TRUE(noted(l, "3 more files not listed"));
}

TEST(ArchiveNames, WhichAreSetAside)
{
    struct Case {
        const char* name;
        const char* problem;  // part of it, "" when fit
    };
    const Case cases[] = {
        {"a.ans", ""},
        {"sub/a.ans", ""},
        {"./sub/a.ans", ""},
        {"sub/../a.ans", "\"..\""},
        {"..\\a.ans", "\"..\""},
        {"/a.ans", "absolute"},
        {"C:a.ans", "absolute"},
        {"a\tb", "control"},
        {"caf\xc3\xa9.ans", ""},
        {"\xc0\xaf.ans", "not UTF-8"},
        {"\xed\xa0\x80.ans", "not UTF-8"},
        {"\xe2\x82", "not UTF-8"},
        {"a/b/c", "below the first folder"},
    };
    for (const Case& c : cases) {
        std::string p = packs::member_name_problem(c.name);
        if (*c.problem)
            EXPECT_NE(p.find(c.problem), std::string::npos) << c.name << ": " << p;
        else
            EXPECT_EQ(p, "") << c.name;
    }
}

}  // namespace
