// SPDX-License-Identifier: BSD-2-Clause
#include "tools/quorv_pack/args.h"

namespace pack {

bool ArgWalker::next()
{
    for (;;) {
        if (next_ >= args_.size()) return false;
        at_ = next_++;
        const std::string& a = args_[at_];
        inline_value_ = false;
        operand_ = options_done_ || a.empty() || a[0] != '-' || a == "-";
        if (operand_) return true;
        if (a == "--") {
            options_done_ = true;
            continue;
        }
        name_ = a;
        std::size_t eq = a.find('=');
        if (a.rfind("--", 0) == 0 && eq != std::string::npos) {
            name_ = a.substr(0, eq);
            value_ = a.substr(eq + 1);
            inline_value_ = true;
        }
        return true;
    }
}

bool ArgWalker::value(std::string& into)
{
    if (inline_value_) {
        into = value_;
        return true;
    }
    if (next_ >= args_.size()) return false;
    into = args_[next_++];
    return true;
}

}  // namespace pack
