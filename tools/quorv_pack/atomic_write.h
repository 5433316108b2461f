// Writing an output file so that it is either the complete new file or left as it was.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace pack {

// Writes the bytes to a temporary file beside `path` (same directory, so the rename cannot
// cross file systems), flushes it to disk and renames it over `path`.  On any failure the
// temporary is removed, `path` is untouched, and `error` names the step and the reason.
// The new file gets mode 0666 less the umask, like any file the user creates.
bool write_atomically(const std::string& path, std::span<const std::uint8_t> bytes,
                      std::string& error);

// Makes SIGINT, SIGTERM and SIGHUP remove a temporary that write_atomically has open before
// the process dies of them, so an interrupted build leaves no stray file behind.
void remove_temporary_on_signals();

}  // namespace pack
