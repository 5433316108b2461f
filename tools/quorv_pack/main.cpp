// SPDX-License-Identifier: BSD-2-Clause
// quorv-pack: builds quorv.dat, the reader's data file, from art and text sources.
#include <iostream>
#include <string>
#include <vector>

#include "tools/quorv_pack/atomic_write.h"
#include "tools/quorv_pack/cli.h"

int main(int argc, char** argv)
{
    pack::remove_temporary_on_signals();
    std::vector<std::string> args(argv + 1, argv + argc);
    return pack::run_quorv_pack(args, std::cout, std::cerr);
}
