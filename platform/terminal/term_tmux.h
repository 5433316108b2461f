// SPDX-License-Identifier: BSD-2-Clause
// What tmux knows of the terminal it is attached to.  Inside tmux the terminal's answers are
// tmux's own, and they say nothing of 24-bit colour; yet tmux passes 24-bit colour on to a
// terminal it knows takes it (its RGB feature, from the terminal's description, its Tc flag
// or its answers) and brings it down to 256 colours for one that does not.  tmux's client
// program says which, for the client attached: it is asked at start, beside the queries to
// the terminal, so the question costs no time of its own.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform {

// Whether a client's feature list as tmux gives it (client_termfeatures, as
// "256,RGB,title") says that the terminal takes 24-bit colour.
bool tmux_features_have_rgb(std::string_view features);

// The question to the running tmux: `tmux display-message -p '#{client_termfeatures}'`, run
// with the environment's TMUX (the server of the pane the reader runs in) and tmux found on
// PATH, with no terminal of its own.
class TmuxQuery {
public:
    TmuxQuery() = default;
    ~TmuxQuery();
    TmuxQuery(const TmuxQuery&) = delete;
    TmuxQuery& operator=(const TmuxQuery&) = delete;

    // Starts tmux's client; false when it cannot be started.
    bool start();

    // Waits up to timeout_ms for the whole answer and returns it; empty when none came in
    // time (the client is then ended) or tmux could not tell.
    std::string finish(int timeout_ms);

private:
    void end();

    pid_t pid_ = -1;
    int fd_ = -1;
};

}  // namespace platform
