// SPDX-License-Identifier: BSD-2-Clause
// Writing an output file so that it is either the complete new file or left as it was.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace pack {

// For tests: a point to stop a write at, and a way to take the path of file systems that
// have no unnamed temporary files.
struct AtomicWriteHooks {
    void (*on_written)() = nullptr;  // called once the bytes are written and flushed, before
                                     // the new file takes the output's name
    bool named_temporary = false;    // skip the unnamed temporary file
};

// Writes the bytes to a new file in the directory of `path` (so that the rename cannot cross
// file systems), flushes it to disk and renames it over `path`.  The new file is unnamed
// (O_TMPFILE) until it is complete where the file system allows; elsewhere it is a hidden
// ".NAME.tmp-XXXXXX" beside the output, which a kill -9 can leave behind: such leftovers of
// earlier runs for the same output are removed first.  On any failure `path` is untouched and
// `error` names the step and the reason.  The new file keeps the permission bits of the file
// it replaces; a file that is new gets 0666 less the umask, like any file the user creates.
bool write_atomically(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error,
                      const AtomicWriteHooks* hooks = nullptr);

// Makes SIGINT, SIGTERM and SIGHUP remove a named temporary that write_atomically has open
// before the process dies of them, so an interrupted build leaves no stray file behind.
void remove_temporary_on_signals();

}  // namespace pack
