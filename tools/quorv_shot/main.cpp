// SPDX-License-Identifier: BSD-2-Clause
// quorv-shot: pictures of the VGA screen from a recording of the reader.
#include <iostream>
#include <string>
#include <vector>

#include "tools/quorv_pack/atomic_write.h"
#include "tools/quorv_shot/cli.h"

int main(int argc, char** argv)
{
    pack::remove_temporary_on_signals();
    std::vector<std::string> args(argv + 1, argv + argc);
    return shot::run_quorv_shot(args, std::cout, std::cerr);
}
