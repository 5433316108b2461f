// SPDX-License-Identifier: BSD-2-Clause
// A module checked before it is loaded.  dlopen maps the file and trusts it: a file cut short
// (a copy interrupted, a disk full) kills the process with SIGBUS when a missing page is
// touched, with no word said, and a FIFO in its place blocks dlopen for ever.
#pragma once

#include <string>

namespace platform {

// True when path is a regular file (opened without waiting) that is an ELF shared object for
// this machine and holds every byte its ELF headers place: the headers themselves, every
// segment's bytes and every section's.  Otherwise false, with why saying in a few words what
// is wrong ("is not a regular file", "is cut short: its ELF headers place 901120 bytes, it
// has 4096").
bool check_module_file(const std::string& path, std::string& why);

}  // namespace platform
