// SPDX-License-Identifier: BSD-2-Clause
// The answers a terminal gives to what the reader asks it, for the benchmarks that play the
// terminal's side of a pseudo-terminal: synchronized output known (and off), the status
// report that the reader sends after each frame, the primary device attributes that fence
// the start-up queries, and, for a terminal whose palette the reader may set, the 16
// palette colours.  The bytes are scanned as they are read, so an answer goes back when the
// terminal has taken in the query, as a real one's does.
#pragma once

#include <string>
#include <string_view>

namespace bench {

struct TerminalAnswers {
    bool status_reports = true;  // answer CSI 5 n
    bool palette = false;        // answer OSC 4 queries

    // The answers owed for the bytes read next (they may cut a query in two).
    std::string answer(std::string_view bytes);

private:
    std::string tail_;  // the end of the bytes read so far, where a query may have begun
};

}  // namespace bench
