// SPDX-License-Identifier: BSD-2-Clause
// Starts a program as a test means it, with no shell between: its arguments as given, its
// environment changed as asked, its standard streams to files, and waits for it, giving up
// after a while.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct Launch {
    std::string program;            // a path, run as it is (no search of PATH unless search_path)
    bool search_path = false;       // program is a name looked up in PATH, as a shell would (system tools)
    std::vector<std::string> args;  // after the program's name
    // This process's environment, without the variables whose "NAME=value" begins with one
    // of drop, then changed by env: a value sets a variable, an empty optional removes it.
    std::vector<std::string> drop;
    std::map<std::string, std::optional<std::string>> env;
    std::string dir;  // the working directory; empty: this one
    // Standard output and error to these files (the same file for both is written once);
    // empty: inherited.  Standard input from stdin_path (a terminal's device, say); empty: /dev/null.
    std::string stdin_path, stdout_path, stderr_path;
    long long file_size_limit = -1;  // the largest file it may write (a write past it fails), if set
    bool no_core_dump = false;       // a crash leaves no core file behind
    int terminate_after_ms = -1;     // SIGTERM after this long, if set
    int give_up_ms = 120'000;        // SIGKILL after this long
};

struct Ended {
    int status = -1;          // as waitpid gives it; -1 if it could not be started
    bool terminated = false;  // it was sent SIGTERM (terminate_after_ms)
    bool gave_up = false;     // it was killed at give_up_ms
    bool exited() const;
    // The exit code, or 128 + the signal that ended it; -1 if it never ran.
    int code() const;
};

// The environment it runs with, as NAME=value strings.
std::vector<std::string> environment_of(const Launch& l);

// Starts it and waits for its end.
Ended launch(const Launch& l);

// Starts it and returns at once: its process id, or -1 if it could not be forked.  It runs
// until wait_for (or a signal) ends it.
int start(const Launch& l);
// Waits for a process start() began, as launch() does: SIGTERM after l.terminate_after_ms,
// SIGKILL after l.give_up_ms.
Ended wait_for(int pid, const Launch& l);

}  // namespace testing_support
