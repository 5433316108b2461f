// SPDX-License-Identifier: BSD-2-Clause
// The host's files as the platform reads and writes them: only a regular file is read, an
// open never waits (a FIFO would block until a writer came), a read never takes more than
// was asked for (a file may grow while it is read), and a write goes in whole or fails.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace platform {

enum class HostFile {
    kOk,
    kFailed,      // the system's reason (open or read failed)
    kDirectory,   // a directory, not a file
    kNotRegular,  // a FIFO, a device, a socket
    kTooLarge,    // more than the bytes asked for
    kSymlink,     // a symbolic link, where links are refused
};

// Whether a symbolic link named as the file is followed.  The user's own files (the data
// file, a key script) may well be links.  A recording may come from anywhere, and a link in
// it could point at any file the reader may read, which it would then draw or describe: its
// files are read only as themselves.
enum class Links { follow, refuse };

// Opens path to read if it is a regular file; fd then blocks as usual.  Otherwise -1, and
// why says in a few words what stood in the way ("No such file or directory", "is a
// directory", "is not a regular file", "is a symbolic link, which is not followed").
HostFile open_regular_file(const std::string& path, int& fd, std::string& why, Links links = Links::follow);

// The size of a regular file, opened and let go as open_regular_file does.
HostFile regular_file_size(const std::string& path, std::size_t& size, std::string& why,
                           Links links = Links::follow);

// The whole of a regular file of at most max bytes.  A larger one is found by reading one
// byte past max, never the rest: kTooLarge, why "holds more than max bytes".
HostFile read_regular_file(const std::string& path, std::size_t max, std::string& bytes, std::string& why,
                           Links links = Links::follow);

// Writes all n bytes to fd; false with errno set (ENOSPC where nothing more went in).
bool write_all(int fd, const void* bytes, std::size_t n);

// Writes a whole file of n bytes, or leaves none: the file is opened to write and created
// with open_flags added (O_TRUNC to replace one, O_EXCL never to), and removed again if the
// write or the close fails.  False with errno set.
bool write_whole_file(const std::string& path, int open_flags, const void* bytes, std::size_t n);

// Whether the directory dir may be trusted with the program's own files (its module, its
// data): it and every directory above it are owned by root or by this user, and no one else
// may write them.  A directory above that others may write passes only when it is root's and
// sticky (as /tmp is), where no one may rename or remove what is not theirs; the directory
// itself never does, since anyone could put a file in it.  False with why naming the first
// directory that fails and how ("/tmp/lib is owned by user 1001", "/srv/q may be written by
// others").
bool trusted_directory(const std::string& dir, std::string& why);

// Whether a file with this owner and mode may be trusted as the directory's is: owned by
// root or by this user, and writable by no one else.  False with why ("is owned by user
// 1001", "may be written by others").
bool trusted_owner(uid_t owner, mode_t mode, std::string& why);

// The directory the running program was started from, ending in '/', or empty where the host
// cannot tell: what an installed program finds its own files from, wherever the tree was put.
std::string program_directory();

}  // namespace platform
