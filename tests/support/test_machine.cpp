// SPDX-License-Identifier: BSD-2-Clause
// Test support: a headless machine with frames captured in memory.
#include "tests/support/test_machine.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

#include "articles/article_table.h"
#include "common/contents.h"
#include "common/reader_state.h"
#include "platform/pc/key_script.h"
#include "platform/pc/services.h"
#include "tests/support/read_codes.h"

namespace testing_support {

std::string CapturedFrame::text(int row, int col, int n) const
{
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(ch(row, col + i));
    return s;
}

void FrameLog::present(const platform::Frame& f)
{
    frames.emplace_back(f);
    if (on_present) on_present(frames.back());
}

void FrameLog::close(const platform::Frame&) { closed = true; }

void start_machine(const MachineOptions& options)
{
    platform::MachineConfig config;
    config.display = options.log;
    config.free_memory = options.free_memory;
    config.files = options.files;
    platform::KeyScriptResult script = platform::parse_key_script(options.keys);
    if (!script.error.empty()) throw std::runtime_error("bad key script in test: " + script.error);
    config.script = script.keys;
    reset_reader_state();
    show_magazine();
    platform::machine_start(config);
}

std::string queued_codes()
{
    const platform::KeyboardState& kb = platform::keyboard();
    std::string codes;
    if (kb.scan_due >= 0) codes += static_cast<char>(kb.scan_due);
    for (platform::BiosCode code : kb.buffer)
        for (int c : read_codes(code)) codes += static_cast<char>(c);
    return codes;
}

int run_until_exit(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const platform::ProgramExit& e) {
        return e.code;
    }
    return -1;
}

std::string screen_text(int row, int col, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(text_buffer[row * kRowBytes + (col + i) * 2]);
    return s;
}

std::uint8_t screen_attr(int row, int col) { return text_buffer[row * kRowBytes + col * 2 + 1]; }

std::vector<std::uint8_t> labelled_data_file()
{
    std::vector<std::uint8_t> data(static_cast<std::size_t>(data_file_rows()) * kRowBytes);
    for (std::uint32_t r = 0; r < data_file_rows(); ++r) {
        std::uint8_t* row = data.data() + static_cast<std::size_t>(r) * kRowBytes;
        std::memset(row, r & 0xFF, kRowBytes);
        row[0] = static_cast<std::uint8_t>(r);
        row[1] = static_cast<std::uint8_t>(r >> 8);
    }
    return data;
}

std::uint32_t row_label(const std::uint8_t* row)
{
    return row[0] | (static_cast<std::uint32_t>(row[1]) << 8);
}

DataDir::DataDir(const std::vector<std::uint8_t>& data, bool present)
{
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) throw std::runtime_error("getcwd");
    old_cwd_ = cwd;
    if (present) {
        std::ofstream out(dir_ + "/quorv.dat", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    }
    if (::chdir(dir_.c_str()) != 0) throw std::runtime_error("chdir");
}

DataDir::~DataDir() { [[maybe_unused]] int r = ::chdir(old_cwd_.c_str()); }

}  // namespace testing_support
