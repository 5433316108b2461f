// SPDX-License-Identifier: BSD-2-Clause
// Writing an output file so that it is either the complete new file or left as it was.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pack {

// For tests: a point to stop a write at, and a way to take the path of file systems that
// have no unnamed temporary files.
struct AtomicWriteHooks {
    void (*on_written)() = nullptr;  // called once the bytes are written and flushed, before
                                     // the new file takes the output's name
    bool named_temporary = false;    // skip the unnamed temporary file
};

// A new file that takes the place of `path` only when it is complete: written in pieces, as
// a long output is made (quorv-shot's GIF), then committed.  It is written in the directory of
// `path` (so that the rename cannot cross file systems), flushed to disk and renamed over
// `path`.  The new file is unnamed (O_TMPFILE) until it is complete where the file system
// allows; elsewhere it is a hidden ".NAME.tmp-XXXXXX" beside the output, which a kill -9 can
// leave behind: such leftovers of earlier runs for the same output are removed first (for an
// output whose name leaves no room for the additions, NAME is cut short).  A file the user
// may not write is refused, as cp refuses it, and so is a pipe or a device.  On any
// failure, or when it is dropped uncommitted, `path` is untouched and no temporary is left;
// `error` names the step and the reason.  The new file keeps the permission bits of the file
// it replaces; a file that is new gets 0666 less the umask, like any file the user creates.
class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile() { abandon(); }
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool open(const std::string& path, std::string& error, const AtomicWriteHooks* hooks = nullptr);
    // Appends bytes (kept in a buffer of 64 KB between writes).
    bool write(std::span<const std::uint8_t> bytes, std::string& error);
    // Flushes the file to disk and puts it in place of `path`.
    bool commit(std::string& error);
    // Drops the new file, if one is open.
    void abandon();

private:
    bool flush_buffer(std::string& error);
    bool fail(const char* step, int err, std::string& error);

    std::string path_, dir_, prefix_, name_;  // name_: the temporary's, once it has one
    int fd_ = -1;
    bool unnamed_ = false;
    unsigned mode_ = 0;
    AtomicWriteHooks hooks_;
    std::vector<std::uint8_t> buffer_;
};

// The whole of a new file at once, as AtomicFile writes it.
bool write_atomically(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error,
                      const AtomicWriteHooks* hooks = nullptr);

// Makes SIGINT, SIGTERM and SIGHUP remove a named temporary that write_atomically has open
// before the process dies of them, so an interrupted build leaves no stray file behind.
void remove_temporary_on_signals();

}  // namespace pack
