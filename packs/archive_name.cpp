// SPDX-License-Identifier: BSD-2-Clause
// Which file names are archives, and an archive's listing from its headers, in every build.
#include "packs/archive.h"

#include <cstdint>

namespace packs {

bool archive_name(const std::string& name)
{
    static const char* const kArchives[] = {".zip", ".lha", ".lzh",    ".rar",     ".7z",
                                            ".tar", ".tgz", ".tar.gz", ".tar.bz2", ".tar.xz"};
    std::string lower;
    for (char c : name) lower += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    for (const std::string ext : kArchives)
        if (lower.size() > ext.size() && lower.compare(lower.size() - ext.size(), ext.size(), ext) == 0)
            return true;
    return false;
}

namespace {

// Whether the bytes are UTF-8 in its shortest forms, without surrogates.
bool valid_utf8(const std::string& s)
{
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        int more = c < 0x80             ? 0
                   : (c & 0xE0) == 0xC0 ? 1
                   : (c & 0xF0) == 0xE0 ? 2
                   : (c & 0xF8) == 0xF0 ? 3
                                        : -1;
        if (more < 0 || c == 0xC0 || c == 0xC1 || c > 0xF4 || static_cast<std::size_t>(more) >= s.size() - i)
            return false;
        std::uint32_t cp = more == 0 ? c : c & (0x3F >> more);
        for (int k = 1; k <= more; ++k) {
            auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = cp << 6 | (d & 0x3F);
        }
        static const std::uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kLeast[more] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

}  // namespace

std::string member_name_problem(const std::string& name)
{
    if (name.empty()) return "an empty name";
    if (name[0] == '/' || name[0] == '\\' || (name.size() > 1 && name[1] == ':')) return "an absolute path";
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return "control characters in the name";
    if (!valid_utf8(name)) return "a name that is not UTF-8";
    std::size_t parts = 0;
    for (std::size_t at = 0; at <= name.size();) {
        std::size_t end = name.find_first_of("/\\", at);
        if (end == std::string::npos) end = name.size();
        std::string part = name.substr(at, end - at);
        if (part == "..") return "a \"..\" part in the name";
        if (!part.empty() && part != ".") ++parts;
        at = end + 1;
    }
    if (parts > 2) return "below the first folder, which is as deep as a pack is read";
    return "";
}

bool ArchiveLister::add(const std::string& name, const EntryFacts& facts,
                        std::function<bool(std::vector<std::uint8_t>&, std::string&)> read)
{
    if (stopped_) return false;
    if (++headers_ > kMostHeaders) {
        out_.notes.push_back("the archive has more than " + std::to_string(kMostHeaders) +
                             " members; those after them are not looked at");
        stopped_ = true;
        return false;
    }
    std::string shown = plain_label(name, 200);
    std::string problem = member_name_problem(name);
    if (!problem.empty()) {
        out_.notes.push_back(shown + ": " + problem + ", set aside");
        return true;
    }
    if (facts.type == EntryFacts::Type::kFolder) return true;  // its files are listed by their own names
    if (facts.type != EntryFacts::Type::kFile) {
        out_.notes.push_back(shown + ": a link, device or FIFO, set aside");
        return true;
    }
    if (facts.encrypted) {
        out_.notes.push_back(shown + ": encrypted, not read");
        return true;
    }
    if (facts.size && *facts.size > kMostMemberBytes) {
        out_.notes.push_back(shown + ": claims " + std::to_string(*facts.size) + " bytes, past the " +
                             std::to_string(kMostMemberBytes) + " a piece may have, not read");
        return true;
    }
    if (out_.members.size() >= kMostMembers) {
        ++past_cap_;
        return true;
    }
    out_.members.push_back({name, std::move(read), {}});
    return true;
}

void ArchiveLister::damaged(const std::string& label, const std::string& why)
{
    if (headers_ == 0 && out_.members.empty()) {
        out_.error = plain_label(label, 200) + ": " + why;
        return;
    }
    out_.notes.push_back("the archive is damaged or cut short after " + std::to_string(headers_) +
                         " members: " + why);
}

Listing ArchiveLister::finish()
{
    if (past_cap_ > 0)
        out_.notes.push_back(std::to_string(past_cap_) + " more files not listed: a pack is read to " +
                             std::to_string(kMostMembers) + " files");
    out_.ok = out_.error.empty();
    return std::move(out_);
}

}  // namespace packs
