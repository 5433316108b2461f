// SPDX-License-Identifier: BSD-2-Clause
// A terminal's answers to the reader's queries.
#include "bench/terminal_answers.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace bench {
namespace {

// The longest query answered, "ESC ] 4 ; 15 ; ? ESC \", less one.
constexpr std::size_t kKeep = 12;

}  // namespace

std::string TerminalAnswers::answer(std::string_view bytes)
{
    // The tail kept from the read before, then the new bytes: a query that ends within the
    // tail was answered then.
    std::string text = tail_ + std::string(bytes);
    std::string out;
    for (std::size_t at = text.find('\x1b'); at != std::string::npos; at = text.find('\x1b', at + 1)) {
        std::string_view rest = std::string_view(text).substr(at);
        std::string answer;
        std::size_t end = 0;
        if (rest.substr(0, 9) == "\x1b[?2026$p") {
            answer = "\x1b[?2026;2$y";
            end = 9;
        } else if (rest.substr(0, 3) == "\x1b[c") {
            answer = "\x1b[?62;22c";
            end = 3;
        } else if (rest.substr(0, 4) == "\x1b[5n" && status_reports) {
            answer = "\x1b[0n";
            end = 4;
        } else if (rest.substr(0, 4) == "\x1b]4;" && palette) {
            std::size_t q = rest.find(";?\x1b\\");
            if (q != std::string_view::npos && q <= 6) {
                int index = std::atoi(std::string(rest.substr(4, q - 4)).c_str()) & 15;
                // xterm's own 16 colours.
                static const int kRgb[16] = {0x000000, 0xcd0000, 0x00cd00, 0xcdcd00, 0x0000ee, 0xcd00cd,
                                             0x00cdcd, 0xe5e5e5, 0x7f7f7f, 0xff0000, 0x00ff00, 0xffff00,
                                             0x5c5cff, 0xff00ff, 0x00ffff, 0xffffff};
                char buf[48];
                std::snprintf(buf, sizeof buf, "\x1b]4;%d;rgb:%02x/%02x/%02x\x1b\\", index, kRgb[index] >> 16,
                              (kRgb[index] >> 8) & 0xFF, kRgb[index] & 0xFF);
                answer = buf;
                end = q + 4;
            }
        }
        if (end && at + end > tail_.size()) out += answer;
    }
    tail_ = text.substr(text.size() - std::min(kKeep, text.size()));
    return out;
}

}  // namespace bench
