// SPDX-License-Identifier: BSD-2-Clause
// Starting the reader binary in a temporary directory and reading its recording.
#include "tests/e2e/quorv_run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/pc/recording.h"
#include "tests/support/launch.h"
#include "tests/support/temp_dir.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

std::string build_dir()
{
    const char* dir = std::getenv("QUORV_BUILD_DIR");
    return fs::absolute(dir ? dir : ".").string();
}

std::string read_file(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const fs::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// Reads the recording back, noting what is wrong with its format: what read_recording
// refuses, and times that do not increase.
void read_recording(const fs::path& dir, RunResult& r)
{
    for (const auto& e : fs::directory_iterator(dir))
        r.recording[e.path().filename().string()] = read_file(e.path());
    auto tsv = r.recording.find("frames.tsv");
    if (tsv != r.recording.end()) r.frames_tsv = tsv->second;
    std::vector<platform::Frame> frames;
    std::string error;
    if (!platform::read_recording(dir.string(), frames, error)) r.format_errors.push_back(error);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (i > 0 && frames[i].time <= frames[i - 1].time)
            r.format_errors.push_back("frame " + std::to_string(i) + ": time does not increase");
        r.frames.emplace_back(frames[i]);
    }
}

}  // namespace

std::string palette_hex(const platform::Frame& f)
{
    std::string hex;
    for (const auto& colour : f.palette)
        for (std::uint8_t v : colour) {
            char digits[3];
            std::snprintf(digits, sizeof digits, "%02X", v);
            hex += digits;
        }
    return hex;
}

RunResult run_quorv(const RunOptions& options)
{
    RunResult result;
    testing_support::TempDir tmp("quorv-e2e");
    fs::path work = tmp.path() / "work";
    fs::path empty = tmp.path() / "installed";
    fs::path record = options.record_dir.empty() ? tmp.path() / "record" : fs::path(options.record_dir);
    fs::path keys = tmp.path() / "keys.txt";
    fs::create_directories(work);
    fs::create_directories(empty);
    write_file(keys, options.keys);

    if (options.data == DataFile::Fifo) {
        EXPECT_EQ(::mkfifo((work / options.data_name).c_str(), 0600), 0);
    } else if (options.data == DataFile::Directory) {
        fs::create_directories(work / options.data_name);
    } else if (options.data != DataFile::Missing) {
        std::string data = read_file(fs::path(build_dir()) / "placeholder.dat");
        EXPECT_EQ(data.size(), 559520u) << "the stand-in data file";
        if (options.data == DataFile::Truncated) data.resize(options.truncated_size);
        write_file(work / options.data_name, data);
    }

    // The caller's environment without any QUORV_ setting, then the headless run's own.
    testing_support::Launch l;
    l.program = options.binary.empty() ? build_dir() + "/quorv" : options.binary;
    l.args = options.args;
    l.drop = {"QUORV_"};
    l.env = {{"QUORV_DISPLAY", "headless"},
             {"QUORV_KEYS", keys.string()},
             {"QUORV_RECORD", record.string()},
             {"QUORV_DATADIR", empty.string()}};
    for (const auto& [name, value] : options.env) l.env[name] = value;
    l.dir = work.string();
    std::string err_path = (tmp.path() / "stderr.txt").string();
    std::string out_path = (tmp.path() / "stdout.txt").string();
    l.stdout_path = out_path;
    l.stderr_path = err_path;
    l.file_size_limit = options.file_size_limit;
    l.terminate_after_ms = options.signal_after_ms;
    l.give_up_ms = 120'000;

    testing_support::Ended e = testing_support::launch(l);
    if (e.status < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        return result;
    }
    if (e.gave_up) {
        ADD_FAILURE() << "the reader did not end within two minutes";
        return result;
    }
    if (e.exited())
        result.exit_code = e.code();
    else if (e.terminated && e.code() == 128 + SIGTERM)
        result.exit_code = 128 + SIGTERM;
    else
        ADD_FAILURE() << "the reader ended by signal " << e.code() - 128;
    EXPECT_NE(result.exit_code, 127) << "could not start " << l.program;
    result.stderr_text = read_file(err_path);
    result.stdout_text = read_file(out_path);
    if (fs::exists(record)) read_recording(record, result);
    return result;
}

}  // namespace e2e
