// SPDX-License-Identifier: BSD-2-Clause
// The process's exit codes, as the help and quorv(1) state them: the one home for the
// reader (exit_program), the machine, the displays and the host's entry.
#pragma once

constexpr int kExitNormal = 0;       // a normal run, or the window closed
constexpr int kExitFatal = 1;        // the data file missing or damaged, memory short
constexpr int kExitBadSetting = 2;   // a bad option or setting, no display, an unwritable recording
constexpr int kExitScriptEnded = 3;  // a key script ran out

// Ended by signal number sig, as a shell reports it.
constexpr int exit_for_signal(int sig) { return 128 + sig; }
