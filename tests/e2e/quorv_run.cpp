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
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/pc/recording.h"
#include "tests/support/temp_dir.h"

extern char** environ;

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
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        auto eq = kv.find('=');
        if (eq == std::string::npos || kv.rfind("QUORV_", 0) == 0) continue;
        env[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    env["QUORV_DISPLAY"] = "headless";
    env["QUORV_KEYS"] = keys.string();
    env["QUORV_RECORD"] = record.string();
    env["QUORV_DATADIR"] = empty.string();
    for (const auto& [name, value] : options.env) {
        if (value)
            env[name] = *value;
        else
            env.erase(name);
    }
    std::vector<std::string> env_strings;
    for (const auto& [name, value] : env) env_strings.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);

    std::string binary = options.binary.empty() ? build_dir() + "/quorv" : options.binary;
    std::string work_dir = work.string();
    std::string err_path = (tmp.path() / "stderr.txt").string();
    std::string out_path = (tmp.path() / "stdout.txt").string();
    std::vector<std::string> args = options.args;
    std::vector<char*> argv = {binary.data()};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = ::fork();
    if (pid < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        return result;
    }
    if (pid == 0) {
        int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int in = ::open("/dev/null", O_RDONLY);
        if (err < 0 || out < 0 || in < 0 || ::chdir(work_dir.c_str()) != 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (options.file_size_limit >= 0) {
            // A write past the limit fails as on a full disk, rather than killing.
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                         static_cast<rlim_t>(options.file_size_limit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        ::execve(binary.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }

    int status = 0;
    auto started = std::chrono::steady_clock::now();
    auto deadline = started + std::chrono::minutes(2);
    bool signalled = false;
    for (;;) {
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (options.signal_after_ms >= 0 && !signalled &&
            std::chrono::steady_clock::now() >=
                started + std::chrono::milliseconds(options.signal_after_ms)) {
            ::kill(pid, SIGTERM);
            signalled = true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "the reader did not end within two minutes";
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status))
        result.exit_code = WEXITSTATUS(status);
    else if (signalled && WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
        result.exit_code = 128 + SIGTERM;
    else
        ADD_FAILURE() << "the reader ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : -1);
    EXPECT_NE(result.exit_code, 127) << "could not start " << binary;
    result.stderr_text = read_file(err_path);
    result.stdout_text = read_file(out_path);
    if (fs::exists(record)) read_recording(record, result);
    return result;
}

}  // namespace e2e
