// SPDX-License-Identifier: BSD-2-Clause
// Helpers the quorv-pack tests share: scratch directories, files as bytes, running a program,
// and reading a cell out of rows.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tools/quorv_pack/rows.h"

namespace packtest {

// A fresh directory under /tmp (testing_support::TempDir), removed with everything in it when done.
class ScratchDir {
public:
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // The names in the directory, sorted.
    std::vector<std::string> names() const;

private:
    testing_support::TempDir folder_{"quorv-pack-test"};
    std::string path_ = folder_.path();
};

std::vector<std::uint8_t> bytes_of(const std::string& s);
void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
void write_text(const std::string& path, const std::string& text);
std::vector<std::uint8_t> read_bytes(const std::string& path);
std::vector<std::uint8_t> flatten(const pack::Rows& rows);
// The rows as a .bin whose SAUCE record states their width, 80 columns.
std::vector<std::uint8_t> with_width(const pack::Rows& rows);

// The full path of an executable found on $PATH, or "" when there is none.
std::string find_on_path(const std::string& program);

// Runs the program with the arguments (no shell), output discarded; returns its exit status,
// or -1 when it could not be started or did not exit normally.
int run_program(const std::string& program, const std::vector<std::string>& args);

struct Cell {
    std::uint8_t ch;
    std::uint8_t attr;
    bool operator==(const Cell&) const = default;
};
void PrintTo(const Cell& c, std::ostream* os);  // as "'A' on 07h"
Cell cell_at(const pack::Rows& rows, int row, int col);

}  // namespace packtest
