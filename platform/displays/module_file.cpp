// SPDX-License-Identifier: BSD-2-Clause
// The module's ELF headers read with pread and held against the file's size.
#include "platform/displays/module_file.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/pc/host_file.h"

namespace platform {
namespace {

using Ehdr = ElfW(Ehdr);
using Phdr = ElfW(Phdr);
using Shdr = ElfW(Shdr);

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kData = ELFDATA2LSB;
#else
constexpr unsigned char kData = ELFDATA2MSB;
#endif
constexpr unsigned char kClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;

bool read_at(int fd, void* into, std::uint64_t size, std::uint64_t at)
{
    auto* p = static_cast<char*>(into);
    while (size > 0) {
        ssize_t n = ::pread(fd, p, size, static_cast<off_t>(at));
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::uint64_t>(n);
        at += static_cast<std::uint64_t>(n);
    }
    return true;
}

// The end of a run of count entries of entry_size bytes from at, or UINT64_MAX on overflow.
std::uint64_t end_of(std::uint64_t at, std::uint64_t count, std::uint64_t entry_size)
{
    if (entry_size != 0 && count > (UINT64_MAX - at) / entry_size) return UINT64_MAX;
    return at + count * entry_size;
}

// Where the headers place their last byte; false with why when they cannot be read.
bool placed_end(int fd, std::uint64_t size, std::uint64_t& end, std::string& why)
{
    Ehdr eh;
    if (size < sizeof eh || !read_at(fd, &eh, sizeof eh, 0) ||
        std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0) {
        why = "is not a shared object (no ELF header)";
        return false;
    }
    if (eh.e_ident[EI_CLASS] != kClass || eh.e_ident[EI_DATA] != kData || eh.e_type != ET_DYN) {
        why = "is not a shared object for this machine";
        return false;
    }
    if ((eh.e_phnum > 0 && eh.e_phentsize != sizeof(Phdr)) ||
        (eh.e_shnum > 0 && eh.e_shentsize != sizeof(Shdr))) {
        why = "has ELF headers of the wrong size";
        return false;
    }
    end = sizeof eh;
    const std::uint64_t ph_end = end_of(eh.e_phoff, eh.e_phnum, sizeof(Phdr));
    const std::uint64_t sh_end = end_of(eh.e_shoff, eh.e_shnum, sizeof(Shdr));
    end = std::max({end, ph_end, sh_end});
    if (end > size) return true;  // the tables themselves are cut off
    std::vector<Phdr> ph(eh.e_phnum);
    std::vector<Shdr> sh(eh.e_shnum);
    if (!read_at(fd, ph.data(), ph.size() * sizeof(Phdr), eh.e_phoff) ||
        !read_at(fd, sh.data(), sh.size() * sizeof(Shdr), eh.e_shoff)) {
        why = "cannot be read";
        return false;
    }
    for (const Phdr& p : ph) end = std::max(end, end_of(p.p_offset, 1, p.p_filesz));
    for (const Shdr& s : sh)
        if (s.sh_type != SHT_NOBITS) end = std::max(end, end_of(s.sh_offset, 1, s.sh_size));
    return true;
}

// Whether the module open on fd is a whole shared object for this machine; why when not.
bool check_open_module(int fd, std::string& why)
{
    struct stat st {};
    std::uint64_t end = 0;
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) why = "cannot be read";
    const std::uint64_t size = ok ? static_cast<std::uint64_t>(st.st_size) : 0;
    ok = ok && placed_end(fd, size, end, why);
    if (ok && end > size) {
        why = "is cut short: its ELF headers place " +
              (end == UINT64_MAX ? std::string("more bytes than a file holds")
                                 : std::to_string(end) + " bytes") +
              ", it has " + std::to_string(size);
        ok = false;
    }
    return ok;
}

}  // namespace

bool check_module_file(const std::string& path, std::string& why)
{
    int fd = -1;
    if (open_regular_file(path, fd, why) != HostFile::kOk) return false;
    const bool ok = check_open_module(fd, why);
    ::close(fd);
    return ok;
}

ModuleFile open_module_file(const std::string& path, int& fd, std::string& why)
{
    fd = -1;
    int opened = -1;
    if (open_regular_file(path, opened, why) != HostFile::kOk) return ModuleFile::kDamaged;
    struct stat st {};
    ModuleFile result = ModuleFile::kOk;
    if (::fstat(opened, &st) != 0) {
        why = "cannot be read";
        result = ModuleFile::kDamaged;
    } else if (!trusted_owner(st.st_uid, st.st_mode, why)) {
        result = ModuleFile::kUntrusted;
    } else if (!check_open_module(opened, why)) {
        result = ModuleFile::kDamaged;
    }
    if (result == ModuleFile::kOk)
        fd = opened;
    else
        ::close(opened);
    return result;
}

void* load_module(int fd, std::string& why)
{
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    void* module = ::dlopen(proc.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* e = ::dlerror();
        why = e ? e : "cannot be loaded";
    }
    return module;
}

}  // namespace platform
