// SPDX-License-Identifier: BSD-2-Clause
// File helpers and running a program for the quorv-pack tests.
#include "test_support.h"

#include "formats/sauce.h"
#include "tests/support/launch.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace packtest {

std::vector<std::string> ScratchDir::names() const
{
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(path_))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::uint8_t> bytes_of(const std::string& s)
{
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f) throw std::runtime_error("cannot write " + path);
}

void write_text(const std::string& path, const std::string& text) { write_bytes(path, bytes_of(text)); }

std::vector<std::uint8_t> read_bytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read " + path);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(f), {});
}

std::vector<std::uint8_t> flatten(const pack::Rows& rows)
{
    std::vector<std::uint8_t> out;
    for (const pack::Row& r : rows) out.insert(out.end(), r.begin(), r.end());
    return out;
}

std::vector<std::uint8_t> with_width(const pack::Rows& rows)
{
    std::vector<std::uint8_t> b = flatten(rows);
    formats::Sauce s;
    s.data_type = static_cast<std::uint8_t>(formats::SauceData::binary_text);
    s.file_type = pack::kColumns / 2;
    std::vector<std::uint8_t> record = formats::write_sauce(s, static_cast<std::uint32_t>(b.size()));
    b.insert(b.end(), record.begin(), record.end());
    return b;
}

std::string find_on_path(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    std::size_t at = 0;
    while (at <= dirs.size()) {
        std::size_t end = dirs.find(':', at);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(at, end - at);
        std::string full = (dir.empty() ? "." : dir) + "/" + program;
        if (::access(full.c_str(), X_OK) == 0) return full;
        at = end + 1;
    }
    return "";
}

int run_program(const std::string& program, const std::vector<std::string>& args)
{
    testing_support::Launch l;
    l.program = program;
    l.args = args;
    l.stdout_path = l.stderr_path = "/dev/null";
    testing_support::Ended e = testing_support::launch(l);
    return e.exited() && e.code() != 127 ? e.code() : -1;
}

void PrintTo(const Cell& c, std::ostream* os)
{
    char buf[32];
    if (c.ch >= 0x20 && c.ch < 0x7F)
        std::snprintf(buf, sizeof buf, "'%c' in %02Xh", c.ch, c.attr);
    else
        std::snprintf(buf, sizeof buf, "%02Xh in %02Xh", c.ch, c.attr);
    *os << buf;
}

Cell cell_at(const pack::Rows& rows, int row, int col)
{
    const pack::Row& r = rows.at(static_cast<std::size_t>(row));
    return {r[static_cast<std::size_t>(col) * 2], r[static_cast<std::size_t>(col) * 2 + 1]};
}

}  // namespace packtest
