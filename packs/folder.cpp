// SPDX-License-Identifier: BSD-2-Clause
// Folders listed with POSIX calls.  Every member is opened with O_NOFOLLOW and O_NONBLOCK and
// checked with fstat on the descriptor it is read through, so a FIFO cannot block the reader,
// and a name swapped for a link after the listing is not followed.
#include "packs/folder.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace packs {

namespace {

std::string shown(const std::string& name) { return plain_label(name, 200); }

struct Lister {
    std::string root;  // real path of the folder
    Listing out;
    std::size_t past_cap = 0;

    void add_file(const std::string& host_path, const std::string& name)
    {
        if (out.members.size() >= kMostMembers) {
            ++past_cap;
            return;
        }
        out.members.push_back({name,
                               [host_path](std::vector<std::uint8_t>& bytes, std::string& why) {
                                   return read_regular_file(host_path, kMostMemberBytes, bytes, why);
                               },
                               {}});
    }

    // One entry of the folder (depth 0) or of a folder in it (depth 1).
    void entry(const std::string& dir, const std::string& prefix, const std::string& leaf, int depth)
    {
        std::string path = dir + "/" + leaf;
        std::string name = prefix + leaf;
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0) {
            out.notes.push_back(shown(name) + ": " + std::strerror(errno));
            return;
        }
        if (S_ISLNK(st.st_mode)) {
            std::string target = real_path(path);
            if (target.empty() || target.rfind(root + "/", 0) != 0) {
                out.notes.push_back(shown(name) + ": a link out of the folder, not followed");
                return;
            }
            if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
                out.notes.push_back(shown(name) + ": a link to no file, not followed");
                return;
            }
            add_file(target, name);
            return;
        }
        if (S_ISDIR(st.st_mode)) {
            if (depth > 0)
                out.notes.push_back(shown(name) + "/: not opened, folders are read one level deep");
            else
                list(path, name + "/", depth + 1);
            return;
        }
        if (!S_ISREG(st.st_mode)) {
            out.notes.push_back(shown(name) + ": not a regular file (a FIFO, device or socket), not opened");
            return;
        }
        add_file(path, name);
    }

    void list(const std::string& dir, const std::string& prefix, int depth)
    {
        DIR* d = ::opendir(dir.c_str());
        if (!d) {
            out.notes.push_back(shown(prefix.empty() ? dir : prefix) +
                                ": cannot be listed: " + std::strerror(errno));
            return;
        }
        std::vector<std::string> names;
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n == "." || n == "..") continue;
            if (names.size() >= 4 * kMostMembers) {
                ++past_cap;
                continue;
            }
            names.push_back(n);
        }
        ::closedir(d);
        std::sort(names.begin(), names.end());
        for (const std::string& n : names) entry(dir, prefix, n, depth);
    }
};

}  // namespace

bool is_folder(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool read_regular_file(const std::string& path, std::size_t most, std::vector<std::uint8_t>& bytes,
                       std::string& why)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = errno == ELOOP ? "a link, not followed" : std::strerror(errno);
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = "not a regular file (a FIFO, device or socket), not read";
        return false;
    }
    if (static_cast<unsigned long long>(st.st_size) > most) {
        ::close(fd);
        why = std::to_string(st.st_size) + " bytes, past the " + std::to_string(most) + " a piece may have";
        return false;
    }
    bytes.assign(static_cast<std::size_t>(st.st_size), 0);
    std::size_t got = 0;
    while (got < bytes.size()) {
        ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);  // a file that shrank while read is read as far as it went
    return true;
}

Listing list_folder(const std::string& path)
{
    Lister l;
    l.root = real_path(path);
    if (l.root.empty() || !is_folder(l.root)) {
        l.out.error = shown(path) + ": " + (l.root.empty() ? std::strerror(errno) : "not a folder");
        return l.out;
    }
    l.list(l.root, "", 0);
    if (l.past_cap > 0)
        l.out.notes.push_back(std::to_string(l.past_cap) + " more files not listed: a pack is read to " +
                              std::to_string(kMostMembers) + " files");
    l.out.ok = true;
    return l.out;
}

std::string real_path(const std::string& path)
{
    char* r = ::realpath(path.c_str(), nullptr);
    if (!r) return "";
    std::string out = r;
    std::free(r);
    return out;
}

}  // namespace packs
