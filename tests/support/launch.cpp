// SPDX-License-Identifier: BSD-2-Clause
#include "tests/support/launch.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace testing_support {

std::vector<std::string> environment_of(const Launch& l)
{
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        auto eq = kv.find('=');
        if (eq == std::string::npos) continue;
        bool dropped = false;
        for (const std::string& d : l.drop) dropped = dropped || kv.rfind(d, 0) == 0;
        if (!dropped) env[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    for (const auto& [name, value] : l.env) {
        if (value)
            env[name] = *value;
        else
            env.erase(name);
    }
    std::vector<std::string> strings;
    for (const auto& [name, value] : env) strings.push_back(name + "=" + value);
    return strings;
}

namespace {

std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> p;
    for (std::string& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// In the child, before exec: only calls that are safe after fork.
[[noreturn]] void exec_in_child(const Launch& l, char** argv, char** envp)
{
    int in = ::open(l.stdin_path.empty() ? "/dev/null" : l.stdin_path.c_str(), O_RDONLY);
    if (in < 0 || ::dup2(in, 0) < 0) ::_exit(126);
    if (!l.stdout_path.empty()) {
        int out = ::open(l.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || ::dup2(out, 1) < 0) ::_exit(126);
    }
    if (!l.stderr_path.empty()) {
        int err = l.stderr_path == l.stdout_path
                      ? 1
                      : ::open(l.stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err < 0 || ::dup2(err, 2) < 0) ::_exit(126);
    }
    if (!l.dir.empty() && ::chdir(l.dir.c_str()) != 0) ::_exit(126);
    if (l.file_size_limit >= 0) {
        // A write past the limit fails as on a full disk, rather than killing.
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{static_cast<rlim_t>(l.file_size_limit), static_cast<rlim_t>(l.file_size_limit)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (l.no_core_dump) {
        rlimit no_core{0, 0};
        ::setrlimit(RLIMIT_CORE, &no_core);
    }
    if (l.search_path)
        ::execvpe(argv[0], argv, envp);
    else
        ::execve(argv[0], argv, envp);
    ::_exit(127);
}

}  // namespace

bool Ended::exited() const { return status >= 0 && WIFEXITED(status); }

int Ended::code() const
{
    if (status < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int start(const Launch& l)
{
    std::vector<std::string> env = environment_of(l);
    std::vector<char*> envp = pointers(env);
    std::vector<std::string> args = {l.program};
    args.insert(args.end(), l.args.begin(), l.args.end());
    std::vector<char*> argv = pointers(args);
    pid_t pid = ::fork();
    if (pid == 0) exec_in_child(l, argv.data(), envp.data());
    return pid;
}

Ended launch(const Launch& l)
{
    int pid = start(l);
    if (pid < 0) return Ended{};
    return wait_for(pid, l);
}

Ended wait_for(int pid, const Launch& l)
{
    Ended e;
    using Clock = std::chrono::steady_clock;
    auto started = Clock::now();
    auto since = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
    };
    for (;;) {
        if (::waitpid(pid, &e.status, WNOHANG) == pid) return e;
        if (l.terminate_after_ms >= 0 && !e.terminated && since() >= l.terminate_after_ms) {
            ::kill(pid, SIGTERM);
            e.terminated = true;
        }
        if (since() > l.give_up_ms) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &e.status, 0);
            e.gave_up = true;
            return e;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace testing_support
