// SPDX-License-Identifier: BSD-2-Clause
// A library of packs, for a reader served to anyone (the SSH example's library mode): the
// folder is named by the operator, never by the reader's user, and every pack in it is
// listed through the same read-only, bounded listings as `quorv DIR` and `quorv ARCHIVE`.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <sys/stat.h>

#include "packs/archive.h"
#include "packs/folder.h"
#include "packs/pack_issue.h"

namespace packs {

namespace {

constexpr std::size_t kMostPacks = 9;  // a menu each, beside the info menu

}  // namespace

Built issue_of_library(const std::string& path)
{
    Built failed;
    std::string root = real_path(path);
    DIR* d = root.empty() ? nullptr : ::opendir(root.c_str());
    if (!d) {
        failed.error = plain_label(path, 200) + ": the library cannot be listed: " + std::strerror(errno);
        return failed;
    }
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != ".." && names.size() < kMostMembers) names.push_back(n);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());

    std::vector<Member> members;
    std::vector<std::string> notes;
    std::size_t packs = 0;
    for (const std::string& n : names) {
        std::string shown = plain_label(n, 200);
        std::string entry = root + "/" + n;
        struct stat st;
        if (::lstat(entry.c_str(), &st) != 0) continue;
        if (S_ISLNK(st.st_mode)) {
            std::string target = real_path(entry);
            if (target.empty() || target.rfind(root + "/", 0) != 0) {
                notes.push_back(shown + ": a link out of the library, not followed");
                continue;
            }
            entry = target;
            if (::stat(entry.c_str(), &st) != 0) continue;
        }
        bool folder = S_ISDIR(st.st_mode);
        if (!folder && !(S_ISREG(st.st_mode) && archive_name(n))) {
            notes.push_back(shown + ": neither a folder nor an archive, not a pack");
            continue;
        }
        if (++packs > kMostPacks) {
            notes.push_back(shown + ": not shown, a library shows " + std::to_string(kMostPacks) + " packs");
            continue;
        }
        Listing l = folder ? list_folder(entry) : list_archive(entry);
        if (!l.ok) {
            notes.push_back(l.error);
            continue;
        }
        for (const std::string& note : l.notes) notes.push_back(shown + ": " + note);
        for (Member& m : l.members) {
            m.group = plain_label(n, 20);
            m.name = n + "/" + m.name;
            members.push_back(std::move(m));
        }
    }
    return issue_of_pack(plain_label(path, 64), members, std::move(notes));
}

}  // namespace packs
