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

enum class ModuleFile {
    kOk,
    kUntrusted,  // another user's, or one that others may write: passed over
    kDamaged,    // not a whole shared object (or not there): named, never loaded
};

// Opens path as a module to load: owned by root or by this user and writable by no one else
// (trusted_owner), and whole, as check_module_file sees it.  fd is the open file once kOk,
// else -1, with why saying what is wrong.
ModuleFile open_module_file(const std::string& path, int& fd, std::string& why);

// Loads the module open on fd, through /proc/self/fd: what is loaded is the file that was
// checked, whatever has taken its name since (a module renamed over it while the reader
// starts).  The handle, or null with dlerror's reason; fd stays open for the caller to close.
void* load_module(int fd, std::string& why);

}  // namespace platform
