// SPDX-License-Identifier: BSD-2-Clause
#include "tests/support/pty_start.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {
namespace {

std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> p;
    for (std::string& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// In the child, after fork: the terminal as its standard streams, its folder, then the exec;
// an exec that fails sends errno down report (made O_CLOEXEC, so a good exec closes it).
[[noreturn]] void run_on(const Launch& l, int slave, char** argv, char** envp, int report)
{
    ::dup2(slave, 0);
    ::dup2(slave, 1);
    int err =
        l.stderr_path.empty() ? slave : ::open(l.stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err < 0 || ::dup2(err, 2) < 0) ::_exit(126);
    if (slave > 2) ::close(slave);
    if (!l.dir.empty() && ::chdir(l.dir.c_str()) != 0) ::_exit(126);
    if (l.no_core_dump) {
        rlimit no_core{0, 0};
        ::setrlimit(RLIMIT_CORE, &no_core);
    }
    ::execve(argv[0], argv, envp);
    int e = errno;
    if (report >= 0) [[maybe_unused]]
        ssize_t w = ::write(report, &e, sizeof e);
    ::_exit(127);
}

// The shell's side of a job: the program in its own process group in the terminal's
// foreground; every change of its state goes down `status`, after its process id.
[[noreturn]] void shell(const Launch& l, int slave, char** argv, char** envp, int status)
{
    pid_t job = ::fork();
    if (job == 0) {
        ::setpgid(0, 0);
        sigset_t ttou, old;
        sigemptyset(&ttou);
        sigaddset(&ttou, SIGTTOU);
        ::sigprocmask(SIG_BLOCK, &ttou, &old);
        ::tcsetpgrp(slave, ::getpid());
        ::sigprocmask(SIG_SETMASK, &old, nullptr);
        run_on(l, slave, argv, envp, -1);
    }
    ::setpgid(job, job);
    ::signal(SIGHUP, SIG_IGN);
    ::signal(SIGTTOU, SIG_IGN);
    ::close(slave);
    [[maybe_unused]] ssize_t w = ::write(status, &job, sizeof job);
    for (;;) {
        int st = 0;
        pid_t r = ::waitpid(job, &st, WUNTRACED | WCONTINUED);
        if (r < 0) {
            if (errno == EINTR) continue;
            ::_exit(1);
        }
        w = ::write(status, &st, sizeof st);
        if (WIFEXITED(st) || WIFSIGNALED(st)) ::_exit(0);
    }
}

}  // namespace

bool open_pty(Pty& pty, int rows, int cols)
{
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    return ::openpty(&pty.master, &pty.slave, nullptr, nullptr, &ws) == 0;
}

PtyStarted start_on_pty(const Launch& l, const Pty& pty, bool as_job)
{
    std::vector<std::string> env = environment_of(l);
    std::vector<char*> envp = pointers(env);
    std::vector<std::string> args = {l.program};
    args.insert(args.end(), l.args.begin(), l.args.end());
    std::vector<char*> argv = pointers(args);

    PtyStarted s;
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        s.error = errno;
        return s;
    }
    s.pid = ::fork();
    if (s.pid < 0) {
        s.error = errno;
        ::close(pipe[0]);
        ::close(pipe[1]);
        return s;
    }
    if (s.pid == 0) {
        ::close(pty.master);
        ::close(pipe[0]);
        ::setsid();
        ::ioctl(pty.slave, TIOCSCTTY, 0);
        if (as_job) shell(l, pty.slave, argv.data(), envp.data(), pipe[1]);
        run_on(l, pty.slave, argv.data(), envp.data(), pipe[1]);
    }
    ::close(pipe[1]);
    if (as_job) {
        // The shell says the job's process id first; the pipe then carries its states.
        if (::read(pipe[0], &s.job, sizeof s.job) != sizeof s.job) {
            s.error = ECHILD;
            ::close(pipe[0]);
            return s;
        }
        s.job_status = pipe[0];
        return s;
    }
    // The pipe closes at the exec, or brings the exec's errno.
    int e = 0;
    if (::read(pipe[0], &e, sizeof e) == static_cast<ssize_t>(sizeof e)) s.error = e;
    ::close(pipe[0]);
    if (s.error) {
        ::waitpid(s.pid, nullptr, 0);
        s.pid = -1;
    }
    return s;
}

}  // namespace testing_support
