// SPDX-License-Identifier: BSD-2-Clause
// Folders: the input is a tree made in a fresh folder, one entry a line, "KIND NAME[>TARGET]"
// with KIND f (a file holding the rest of the line), d (a folder), l (a link to TARGET) or p
// (a FIFO).  Beside the folder stands a file the listing must never read, and links may
// point at it; the listing must read nothing from it, open no FIFO (it would block), and go
// no deeper than one folder.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "fuzz/check.h"
#include "packs/folder.h"
#include "packs/pack_issue.h"

namespace {

const std::string kSecret = "SECRET OUTSIDE THE PACK";

// A name the harness may create inside the folder: no way out of it in the name itself.
bool safe_name(const std::string& n)
{
    return !n.empty() && n[0] != '/' && n.find("..") == std::string::npos &&
           n.find('\0') == std::string::npos && n.size() < 100;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace fs = std::filesystem;
    char name[] = "/tmp/quorv-fuzz-folder-XXXXXX";
    if (!::mkdtemp(name)) return 0;
    fs::path top = name;
    fs::path root = top / "pack";
    fs::create_directory(root);
    std::ofstream(top / "secret.ans") << kSecret;

    std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t at = 0;
    for (int n = 0; at < text.size() && n < 64; ++n) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.size() < 3 || line[1] != ' ') continue;
        std::string rest = line.substr(2);
        std::size_t arrow = rest.find('>');
        std::string entry = rest.substr(0, arrow);
        if (!safe_name(entry)) continue;
        fs::path path = root / entry;
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        switch (line[0]) {
        case 'f': std::ofstream(path) << rest; break;
        case 'd': fs::create_directories(path, ec); break;
        case 'l':
            if (arrow != std::string::npos) ::symlink(rest.substr(arrow + 1).c_str(), path.c_str());
            break;
        case 'p': ::mkfifo(path.c_str(), 0600); break;
        default: break;
        }
    }

    packs::Listing l = packs::list_folder(root);
    FUZZ_CHECK(l.ok);
    for (const std::string& n : l.notes) check_printable(n);
    for (const packs::Member& m : l.members) {
        std::size_t slashes = 0;
        for (char c : m.name) slashes += c == '/';
        FUZZ_CHECK(slashes <= 1);
        std::vector<std::uint8_t> bytes;
        std::string why;
        if (m.read(bytes, why))
            FUZZ_CHECK(std::string(bytes.begin(), bytes.end()).find(kSecret) == std::string::npos);
        else
            check_printable(why);
    }
    packs::Built b = packs::issue_of_pack("fuzz", l.members, l.notes);
    FUZZ_CHECK(b.ok != b.data.empty());
    fs::remove_all(top);
    return 0;
}
