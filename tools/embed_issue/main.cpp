// SPDX-License-Identifier: BSD-2-Clause
// Usage: quorv-embed-issue DATA OUT.cpp
// Writes the C++ source of the issue that the data file DATA carries (issue/built_in.h), for
// the browser's build of an issue of one's own.  Fails, writing nothing, when DATA carries no
// issue or its head is damaged.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "tools/embed_issue/embed_issue.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: quorv-embed-issue DATA OUT.cpp\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "quorv-embed-issue: cannot read %s\n", argv[1]);
        return 1;
    }
    embed::Source source = embed::built_in_issue_source(bytes);
    if (!source.ok) {
        std::fprintf(stderr, "quorv-embed-issue: %s: %s\n", argv[1], source.error.c_str());
        return 1;
    }
    std::FILE* f = std::fopen(argv[2], "w");
    if (!f || std::fputs(source.text.c_str(), f) < 0 || std::fclose(f) != 0) {
        std::fprintf(stderr, "quorv-embed-issue: cannot write %s\n", argv[2]);
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
