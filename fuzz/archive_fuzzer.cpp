// SPDX-License-Identifier: BSD-2-Clause
// Archives: any bytes are listed as a pack or refused with a message; every member listed has
// a fit name and reads to at most the member cap; the pack built from them keeps the reader's
// limits; and every note and error is printable.  The bytes are given through a memory file.
#include <cstdint>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "fuzz/check.h"
#include "packs/archive.h"
#include "packs/pack_issue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    int fd = ::memfd_create("archive", MFD_CLOEXEC);
    FUZZ_CHECK(fd >= 0);
    FUZZ_CHECK(::write(fd, data, size) == static_cast<ssize_t>(size));
    // The members are read from the path again, so the memory file stays open to the end.
    packs::Listing l = packs::list_archive("/proc/self/fd/" + std::to_string(fd));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    check_printable(l.error);
    for (const std::string& n : l.notes) check_printable(n);
    if (!l.ok) return 0;
    FUZZ_CHECK(l.members.size() <= packs::kMostMembers);
    for (const packs::Member& m : l.members) {
        FUZZ_CHECK(packs::member_name_problem(m.name).empty());
        std::vector<std::uint8_t> bytes;
        std::string why;
        if (m.read(bytes, why))
            FUZZ_CHECK(bytes.size() <= packs::kMostMemberBytes);
        else
            check_printable(why);
    }
    packs::Built b = packs::issue_of_pack("fuzz", l.members, l.notes);
    FUZZ_CHECK(b.ok != b.data.empty());
    for (const std::string& n : b.notes) check_printable(n);
    return 0;
}
