// SPDX-License-Identifier: BSD-2-Clause
// A program started on a pseudo-terminal, as a user starts it at a terminal: the one way the
// tests and the benchmarks do it.  The program leads a session of its own with the terminal
// as its controlling terminal and its standard input and output; or, as a job, a small
// job-control shell leads the session and starts it in a process group of its own in the
// foreground, so that Ctrl+Z stops it for real (an orphaned process group would discard the
// stop), and reports each change of its state.  No test framework: the benchmarks use it too.
#pragma once

#include "tests/support/launch.h"

namespace testing_support {

// The two sides of a pseudo-terminal: the terminal's (master) and the program's (slave).
struct Pty {
    int master = -1, slave = -1;
};

// A pseudo-terminal that says it is cols x rows; false (with errno) when none can be had.
bool open_pty(Pty& pty, int rows, int cols);

struct PtyStarted {
    int pid = -1;         // the program; as a job, the shell that waits for it
    int job = -1;         // as a job: the program
    int job_status = -1;  // as a job: a pipe of the program's wait statuses, one int each, as
                          // its state changes (stopped, continued, ended); the last is its end
    int error = 0;        // errno when it could not be started (the fork, or the exec)
};

// Starts l.program (with l.args, l.drop, l.env, l.dir, l.stderr_path, l.no_core_dump) on the
// pseudo-terminal's slave side, its standard error the terminal too when l.stderr_path is
// empty.  Returns once the program has been exec'd, or has failed to be (error); as a job,
// once the shell has started it (an exec that fails ends it with 127).  The caller keeps
// both sides of the terminal open or closes them.
PtyStarted start_on_pty(const Launch& l, const Pty& pty, bool as_job = false);

}  // namespace testing_support
