// SPDX-License-Identifier: BSD-2-Clause
// The tools' command lines read one way: operands, "--" ending the options, and options
// whose value is the next argument or, for a long option, the text after '='.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace pack {

class ArgWalker {
public:
    explicit ArgWalker(const std::vector<std::string>& args) : args_(args) {}

    // Steps to the next argument; false at the end.
    bool next();

    // An operand: after "--", "-" itself, or anything not starting with '-'.
    bool operand() const { return operand_; }
    // The argument as given.
    const std::string& arg() const { return args_[at_]; }
    // An option's name, without an "=value" part.
    const std::string& name() const { return name_; }
    // Whether the option came as "--name=value" (a flag refuses that).
    bool has_inline_value() const { return inline_value_; }

    // The option's value: the text after '=', else the next argument (which is then used
    // up); false when there is none.
    bool value(std::string& into);

private:
    const std::vector<std::string>& args_;
    std::size_t at_ = 0, next_ = 0;
    bool operand_ = false, options_done_ = false, inline_value_ = false;
    std::string name_, value_;
};

}  // namespace pack
