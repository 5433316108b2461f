// Temporary file, fsync, rename: the standard way to replace a file without a torn state.
#include "tools/quorv_pack/atomic_write.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pack {
namespace {

// The temporary being written, for the signal handler; empty when there is none.  A fixed
// buffer because a handler may not allocate.
char g_pending[PATH_MAX + 32];
volatile std::sig_atomic_t g_has_pending = 0;

void on_fatal_signal(int sig)
{
    if (g_has_pending) ::unlink(g_pending);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

std::string directory_of(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string base_of(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t creation_mode()
{
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool write_all(int fd, std::span<const std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool write_atomically(const std::string& path, std::span<const std::uint8_t> bytes,
                      std::string& error)
{
    std::string base = base_of(path);
    if (base.empty() || base == "." || base == "..") {
        error = "not a file name";
        return false;
    }
    std::string dir = directory_of(path);
    std::string templ = (dir == "/" ? "" : dir) + "/." + base + ".tmp-XXXXXX";
    if (templ.size() >= sizeof g_pending) {
        error = "path too long";
        return false;
    }
    std::vector<char> name(templ.begin(), templ.end());
    name.push_back('\0');

    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        error = std::string("cannot create a temporary file in ") + dir + ": " + std::strerror(errno);
        return false;
    }
    std::memcpy(g_pending, name.data(), name.size());
    std::atomic_signal_fence(std::memory_order_seq_cst);  // the name is whole before it is used
    g_has_pending = 1;

    const char* step = nullptr;
    if (::fchmod(fd, creation_mode()) != 0) step = "set the mode of the temporary file";
    else if (!write_all(fd, bytes)) step = "write the temporary file";
    else if (::fsync(fd) != 0) step = "flush the temporary file to disk";
    int saved = errno;
    if (::close(fd) != 0 && !step) {
        step = "close the temporary file";
        saved = errno;
    }
    if (!step && ::rename(name.data(), path.c_str()) != 0) {
        step = "rename the temporary file into place";
        saved = errno;
    }
    if (step) {
        ::unlink(name.data());
        g_has_pending = 0;
        error = std::string("cannot ") + step + ": " + std::strerror(saved);
        return false;
    }
    g_has_pending = 0;

    // The rename itself lives in the directory; flush that too so a crash cannot undo it.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

void remove_temporary_on_signals()
{
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = on_fatal_signal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

}  // namespace pack
