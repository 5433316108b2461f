// SPDX-License-Identifier: BSD-2-Clause
// Temporary file, fsync, rename: the standard way to replace a file without a torn state.
//
// Where the file system has O_TMPFILE the new file has no name while it is written, so even a
// kill -9, which no handler sees, leaves nothing behind; it takes a name only when complete,
// and is renamed over the output at once.  Elsewhere it is written under a hidden name.  A
// writer holds an flock on its temporary from its creation to the rename; the kernel drops
// the lock when the process dies, however it dies, so a temporary whose lock can be taken is
// the leftover of a run that ended without cleaning up, and the next run for the same output
// removes it.
#include "tools/quorv_pack/atomic_write.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pack {
namespace {

// Temporaries are ".NAME" + kTempTag + six letters or digits, as mkstemp makes them.
constexpr const char* kTempTag = ".tmp-";
constexpr std::size_t kSuffixLength = 6;
constexpr int kAttempts = 16;  // names tried before giving up; a clash is already unlikely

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

void set_pending(const std::string& name)
{
    std::memcpy(g_pending, name.c_str(), name.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);  // the name is whole before it is used
    g_has_pending = 1;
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

// The name the temporaries for the output `base` in `dir` start from: `base` itself, or as
// much of it as leaves room for the temporary's additions (a dot, the tag, the six
// characters) where the whole would pass the file system's longest name: an output name that
// fits must never fail for want of room in its temporary's.
std::string temporary_base(const std::string& dir, const std::string& base)
{
    const std::size_t added = 1 + std::strlen(kTempTag) + kSuffixLength;
    long longest = ::pathconf(dir.c_str(), _PC_NAME_MAX);
    if (longest <= 0) longest = NAME_MAX;
    const std::size_t room = static_cast<std::size_t>(longest);
    if (base.size() + added <= room || room <= added) return base;
    return base.substr(0, room - added);
}

mode_t creation_mode()
{
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The permission bits the new file gets: those of the file it replaces, so that an output
// kept private stays private.
mode_t mode_for(const std::string& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 0777;
    return creation_mode();
}

bool is_suffix_char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::string random_suffix()
{
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char r[kSuffixLength];
    if (::getrandom(r, sizeof r, 0) != static_cast<ssize_t>(sizeof r)) {
        // No getrandom (an old kernel): the name need only differ from other runs' names.
        struct timespec ts;
        ::clock_gettime(CLOCK_REALTIME, &ts);
        unsigned long long x =
            static_cast<unsigned long long>(ts.tv_nsec) ^ static_cast<unsigned long long>(::getpid()) << 32;
        for (unsigned char& b : r) b = static_cast<unsigned char>(x >>= 6);
    }
    std::string s;
    for (unsigned char b : r) s += kChars[b % (sizeof kChars - 1)];
    return s;
}

// Removes the temporaries of earlier runs for the output `base` in `dir`: files of ours with
// a temporary's name whose writer is gone (its lock can be taken).
void remove_leftovers(const std::string& dir, const std::string& base)
{
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    std::string lead = "." + base + kTempTag;
    while (const dirent* e = ::readdir(d)) {
        std::string_view name = e->d_name;
        if (name.size() != lead.size() + kSuffixLength || name.substr(0, lead.size()) != lead) continue;
        bool suffix_ok = true;
        for (char c : name.substr(lead.size())) suffix_ok = suffix_ok && is_suffix_char(c);
        if (!suffix_ok) continue;
        int fd = ::openat(::dirfd(d), e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held, named;
        // Checked again by name once locked: the file must still be the one that was locked.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(::dirfd(d), e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            ::unlinkat(::dirfd(d), e->d_name, 0);
        ::close(fd);
    }
    ::closedir(d);
}

// An unnamed file in dir, locked; -1 where the file system (or the kernel) has none.  Open to
// read too, so that its bytes can be copied to a named file when it cannot be given a name.
int open_unnamed(const std::string& dir)
{
    int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) ::flock(fd, LOCK_EX);
    return fd;
}

// A new hidden file named prefix + six characters, locked before anything else can take it.
// A cleaner that removed it in the moment before the lock leaves it with no name: then the
// next name is tried.  Where the file system has no locks, no cleaner can lock it either.
int open_named(const std::string& prefix, std::string& name)
{
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::vector<char> buf(prefix.begin(), prefix.end());
        buf.insert(buf.end(), {'X', 'X', 'X', 'X', 'X', 'X', '\0'});
        int fd = ::mkostemp(buf.data(), O_CLOEXEC);
        if (fd < 0) return -1;
        ::flock(fd, LOCK_EX);
        struct stat st;
        if (::fstat(fd, &st) == 0 && st.st_nlink > 0) {
            name = buf.data();
            return fd;
        }
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// Gives the complete unnamed file the name prefix + six characters.  linkat through /proc
// needs no privilege; AT_EMPTY_PATH needs CAP_DAC_READ_SEARCH but no /proc.
bool give_name(int fd, const std::string& prefix, std::string& name)
{
    std::string proc = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string candidate = prefix + random_suffix();
        set_pending(candidate);
        if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
            (errno == ENOENT && ::linkat(fd, "", AT_FDCWD, candidate.c_str(), AT_EMPTY_PATH) == 0)) {
            name = candidate;
            return true;
        }
        g_has_pending = 0;
        if (errno != EEXIST) return false;
    }
    return false;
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

// Copies the whole of the file `from` to the end of `to`; false with errno set.
bool copy_file(int from, int to)
{
    char buf[65536];
    for (off_t at = 0;;) {
        ssize_t n = ::pread(from, buf, sizeof buf, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (!write_all(to, std::span<const std::uint8_t>(reinterpret_cast<std::uint8_t*>(buf),
                                                         static_cast<std::size_t>(n))))
            return false;
        at += n;
    }
}

// Bytes kept before a write to the file: giflib hands over a block of 255 bytes at a time.
constexpr std::size_t kBufferBytes = 64 * 1024;

}  // namespace

bool AtomicFile::fail(const char* step, int err, std::string& error)
{
    error = std::string("cannot ") + step + ": " + std::strerror(err);
    abandon();
    return false;
}

void AtomicFile::abandon()
{
    if (fd_ >= 0) {
        if (!name_.empty()) ::unlink(name_.c_str());
        g_has_pending = 0;
        ::close(fd_);
        fd_ = -1;
    }
    name_.clear();
    buffer_.clear();
}

bool AtomicFile::open(const std::string& path, std::string& error, const AtomicWriteHooks* hooks)
{
    abandon();
    hooks_ = hooks ? *hooks : AtomicWriteHooks{};
    std::string base = base_of(path);
    if (base.empty() || base == "." || base == "..") {
        error = "not a file name";
        return false;
    }
    path_ = path;
    dir_ = directory_of(path);
    const std::string temp_base = temporary_base(dir_, base);
    prefix_ = (dir_ == "/" ? "" : dir_) + "/." + temp_base + kTempTag;
    if (prefix_.size() + kSuffixLength >= sizeof g_pending) {
        error = "path too long";
        return false;
    }
    // A pipe or a device named as the output is refused: the rename would put a plain file
    // in its place (-o /dev/null run as root would replace /dev/null).  A directory fails
    // at the rename, with nothing left behind.
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        error = "not a regular file: a pipe or a device is never replaced";
        return false;
    }
    // A file the user may not write is left alone, as cp leaves it: the rename would
    // replace it all the same, since only the directory's permission counts for a rename.
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EPERM)) {
        error = std::string("cannot replace it: ") + std::strerror(errno) + " (it may not be written)";
        return false;
    }
    mode_ = mode_for(path);
    remove_leftovers(dir_, temp_base);

    fd_ = hooks_.named_temporary ? -1 : open_unnamed(dir_);
    unnamed_ = fd_ >= 0;
    if (!unnamed_) {
        fd_ = open_named(prefix_, name_);
        if (fd_ < 0) {
            error = std::string("cannot create a temporary file in ") + dir_ + ": " + std::strerror(errno);
            return false;
        }
        set_pending(name_);
    }
    if (::fchmod(fd_, static_cast<mode_t>(mode_)) != 0)
        return fail("set the mode of the temporary file", errno, error);
    return true;
}

bool AtomicFile::flush_buffer(std::string& error)
{
    if (!buffer_.empty() && !write_all(fd_, buffer_)) return fail("write the temporary file", errno, error);
    buffer_.clear();
    return true;
}

bool AtomicFile::write(std::span<const std::uint8_t> bytes, std::string& error)
{
    if (fd_ < 0) {
        error = "cannot write the temporary file: it is not open";
        return false;
    }
    if (buffer_.size() + bytes.size() > kBufferBytes && !flush_buffer(error)) return false;
    if (bytes.size() >= kBufferBytes) {
        if (!write_all(fd_, bytes)) return fail("write the temporary file", errno, error);
        return true;
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    return true;
}

bool AtomicFile::commit(std::string& error)
{
    if (fd_ < 0) {
        error = "cannot write the temporary file: it is not open";
        return false;
    }
    if (!flush_buffer(error)) return false;
    if (::fsync(fd_) != 0) return fail("flush the temporary file to disk", errno, error);
    if (hooks_.on_written) hooks_.on_written();
    if (unnamed_ && !give_name(fd_, prefix_, name_)) {
        // Neither /proc nor the capability: the bytes are copied into a file with a name from
        // the start, which takes the unnamed one's place.
        std::string named_name;
        int named = open_named(prefix_, named_name);
        if (named < 0) return fail("create a temporary file", errno, error);
        set_pending(named_name);
        bool copied =
            ::fchmod(named, static_cast<mode_t>(mode_)) == 0 && copy_file(fd_, named) && ::fsync(named) == 0;
        int saved = errno;
        ::close(fd_);
        fd_ = named;
        name_ = named_name;
        unnamed_ = false;
        if (!copied) return fail("copy the temporary file to a named one", saved, error);
    }
    // The lock is held, through fd_, until the rename is done; a failed close after a
    // successful fsync cannot lose what is already on disk.
    if (::rename(name_.c_str(), path_.c_str()) != 0)
        return fail("rename the temporary file into place", errno, error);
    g_has_pending = 0;
    name_.clear();
    ::close(fd_);
    fd_ = -1;

    // The rename itself lives in the directory; flush that too so a crash cannot undo it.
    int dfd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool write_atomically(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error,
                      const AtomicWriteHooks* hooks)
{
    AtomicFile file;
    return file.open(path, error, hooks) && file.write(bytes, error) && file.commit(error);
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
