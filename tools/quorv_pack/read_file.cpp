// SPDX-License-Identifier: BSD-2-Clause
// Whole-file reads with POSIX calls, refusing what is not a plain file.
#include "tools/quorv_pack/read_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pack {
namespace {

// Far above any screen of art (the whole data file is 547 KB) and far below trouble.
constexpr off_t kLargestSource = 64L * 1024 * 1024;

}  // namespace

bool read_whole_file(const std::string& path, std::vector<std::uint8_t>& out, std::string& error)
{
    out.clear();
    // O_NONBLOCK keeps open() itself from waiting on a FIFO; the type check below refuses it.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? "is a directory" : "not a regular file";
        ::close(fd);
        return false;
    }
    if (st.st_size > kLargestSource) {
        error = "larger than 64 MB; not a source";
        ::close(fd);
        return false;
    }
    // One byte more than the file, so that the read which finds its end needs no bigger
    // buffer: growing would copy the whole file and hold it twice.
    out.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t got = 0;
    for (;;) {
        if (got == out.size()) out.resize(out.size() + 4096);  // the file may have grown
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::strerror(errno);
            ::close(fd);
            out.clear();
            return false;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
        if (got > static_cast<std::size_t>(kLargestSource)) {
            error = "larger than 64 MB; not a source";
            ::close(fd);
            out.clear();
            return false;
        }
    }
    ::close(fd);
    out.resize(got);
    return true;
}

}  // namespace pack
