// SPDX-License-Identifier: BSD-2-Clause
// A stand-in for the window's module, of another version than the reader's: a reader that
// loads it says so, and one that only checks it never runs a line of it (its constructor
// writes the file QUORV_TEST_MODULE_RAN names).
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

__attribute__((constructor)) void ran()
{
    if (const char* marker = std::getenv("QUORV_TEST_MODULE_RAN"))
        if (std::FILE* f = std::fopen(marker, "w")) std::fclose(f);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const char* quorv_window_version() { return "0.0-test"; }

extern "C" __attribute__((visibility("default"))) void* quorv_window_open(const void*, std::string* error)
{
    *error = "the stand-in module was opened";
    return nullptr;
}
