// SPDX-License-Identifier: BSD-2-Clause
// Running a piece of a test as another user, for the cases where what one user may do to
// another's files is the point.  Root can switch to any user id (one with no account is as
// good as one with); an ordinary user cannot, and such a test skips.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace quorvtest {

// User ids no account on a test machine is expected to hold (the first is Debian's nobody).
constexpr uid_t kOtherUser = 65534;
constexpr uid_t kThirdUser = 65533;

// Whether this process may take another user's id.
inline bool can_switch_user() { return ::geteuid() == 0; }

// Runs fn in a child process with uid as its real, effective and saved user id (and group id,
// no supplementary groups); the child's exit code is what fn returns.  The exit status as
// waitpid gives it, or -1 when no child could be started.
inline int run_as_user(uid_t uid, const std::function<int()>& fn)
{
    pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 ||
            ::setresuid(uid, uid, uid) != 0)
            ::_exit(126);
        ::_exit(fn());
    }
    int status = -1;
    while (::waitpid(pid, &status, 0) < 0) {}
    return status;
}

}  // namespace quorvtest
