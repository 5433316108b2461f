// SPDX-License-Identifier: BSD-2-Clause
// Opening, reading and writing the host's files with POSIX calls, for the machine's files,
// key scripts, recordings and the window's screenshots.
#include "platform/pc/host_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace platform {

HostFile open_regular_file(const std::string& path, int& fd, std::string& why, Links links)
{
    const int no_follow = links == Links::refuse ? O_NOFOLLOW : 0;
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | no_follow);
    if (fd < 0) {
        int err = errno;
        // O_NOFOLLOW fails with ELOOP on a link; ELOOP may also come from a loop of links in
        // the directories above it, which is told apart by looking at the name itself.
        struct stat st {};
        if (no_follow && err == ELOOP && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            why = "is a symbolic link, which is not followed";
            return HostFile::kSymlink;
        }
        why = std::strerror(err);
        return HostFile::kFailed;
    }
    struct stat st {};
    HostFile result = HostFile::kOk;
    if (::fstat(fd, &st) != 0) {
        why = std::strerror(errno);
        result = HostFile::kFailed;
    } else if (S_ISDIR(st.st_mode)) {
        why = "is a directory";
        result = HostFile::kDirectory;
    } else if (!S_ISREG(st.st_mode)) {
        why = "is not a regular file";
        result = HostFile::kNotRegular;
    }
    if (result != HostFile::kOk) {
        ::close(fd);
        fd = -1;
        return result;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return HostFile::kOk;
}

HostFile regular_file_size(const std::string& path, std::size_t& size, std::string& why, Links links)
{
    int fd = -1;
    HostFile opened = open_regular_file(path, fd, why, links);
    if (opened != HostFile::kOk) return opened;
    struct stat st {};
    HostFile result = HostFile::kOk;
    if (::fstat(fd, &st) != 0) {
        why = std::strerror(errno);
        result = HostFile::kFailed;
    } else {
        size = static_cast<std::size_t>(st.st_size);
    }
    ::close(fd);
    return result;
}

HostFile read_regular_file(const std::string& path, std::size_t max, std::string& bytes, std::string& why,
                           Links links)
{
    bytes.clear();
    int fd = -1;
    HostFile opened = open_regular_file(path, fd, why, links);
    if (opened != HostFile::kOk) return opened;
    HostFile result = HostFile::kOk;
    char buf[65536];
    for (;;) {
        // One byte past max tells a larger file.
        std::size_t room = max - bytes.size();
        ssize_t n = ::read(fd, buf, room < sizeof buf ? room + 1 : sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::strerror(errno);
            result = HostFile::kFailed;
            break;
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
        if (bytes.size() > max) {
            why = "holds more than " + std::to_string(max) + " bytes";
            result = HostFile::kTooLarge;
            break;
        }
    }
    ::close(fd);
    if (result != HostFile::kOk) bytes.clear();
    return result;
}

bool write_all(int fd, const void* bytes, std::size_t n)
{
    auto* p = static_cast<const char*>(bytes);
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            if (w == 0) errno = ENOSPC;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

bool write_whole_file(const std::string& path, int open_flags, const void* bytes, std::size_t n)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | open_flags, 0666);
    if (fd < 0) return false;
    bool written = write_all(fd, bytes, n);
    int saved = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        saved = errno;
    }
    if (!written) {
        ::unlink(path.c_str());
        errno = saved;
    }
    return written;
}

bool trusted_owner(uid_t owner, mode_t mode, std::string& why)
{
    if (owner != 0 && owner != ::geteuid()) {
        why = "is owned by user " + std::to_string(owner);
        return false;
    }
    if (mode & (S_IWGRP | S_IWOTH)) {
        why = std::string("may be written by ") + ((mode & S_IWOTH) ? "others" : "its group");
        return false;
    }
    return true;
}

bool trusted_directory(const std::string& dir, std::string& why)
{
    char* real = ::realpath(dir.c_str(), nullptr);
    if (!real) {
        why = dir + ": " + std::strerror(errno);
        return false;
    }
    const std::string full = real;
    std::free(real);
    // From the root down: each directory's owner and mode, the last one strictest.
    std::vector<std::string> chain{"/"};
    for (std::size_t slash = full.find('/', 1); slash != std::string::npos; slash = full.find('/', slash + 1))
        chain.push_back(full.substr(0, slash));
    if (full != "/") chain.push_back(full);
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const std::string& at = chain[i];
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            why = at + " cannot be checked";
            return false;
        }
        const bool shared_sticky = i + 1 < chain.size() && st.st_uid == 0 && (st.st_mode & S_ISVTX);
        std::string how;
        if (!shared_sticky && !trusted_owner(st.st_uid, st.st_mode, how)) {
            why = at + " " + how;
            return false;
        }
    }
    return true;
}

std::string program_directory()
{
    char exe[4096];
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return {};
    std::string dir(exe, static_cast<std::size_t>(n));
    return dir.substr(0, dir.rfind('/') + 1);
}

}  // namespace platform
