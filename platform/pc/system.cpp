// SPDX-License-Identifier: BSD-2-Clause
// The run-time system's keyboard, timer, memory, file and exit services.
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/pc/host_file.h"
#include "platform/pc/machine.h"
#include "platform/pc/services.h"

struct DosFile {
    std::FILE* stream;
};

using namespace platform;

namespace {

struct Block {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::uint32_t size;
};

struct SystemState {
    std::uint32_t free_memory = kDefaultFreeMemory;
    std::vector<Block> blocks;
    std::vector<std::unique_ptr<DosFile>> files;
    std::string data_dir;
    std::map<std::string, std::string> files_by_name;  // names opened from other host paths
    std::map<std::string, std::shared_ptr<const std::vector<std::uint8_t>>> memory_files;
};

SystemState& sys()
{
    static SystemState s;
    return s;
}

// Opens a regular file to read.  Anything else of the name (a FIFO, a device, a directory)
// is as good as missing.
std::FILE* open_regular(const std::string& path)
{
    int fd = -1;
    std::string why;
    if (open_regular_file(path, fd, why) != HostFile::kOk) return nullptr;
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) ::close(fd);
    return f;
}

bool in_video_memory(const void* p)
{
    auto* b = static_cast<const std::uint8_t*>(p);
    return b >= text_buffer && b < text_buffer + kVideoMemoryBytes;
}

}  // namespace

namespace platform {

void system_reset(std::uint32_t free_memory, const std::string& data_dir,
                  const std::map<std::string, std::string>& files,
                  const std::map<std::string, std::shared_ptr<const std::vector<std::uint8_t>>>& memory_files)
{
    system_close_files();
    sys().blocks.clear();
    sys().free_memory = free_memory;
    sys().data_dir = data_dir;
    sys().files_by_name = files;
    sys().memory_files = memory_files;
}

void system_close_files()
{
    for (auto& f : sys().files) std::fclose(f->stream);
    sys().files.clear();
}

}  // namespace platform

// The one place a key becomes the codes the program reads: an extended key is 0 and then
// its scan code, the scan code owed until the next read.
std::uint8_t key_read()
{
    KeyboardState& keys = keyboard();
    if (keys.scan_due >= 0) {
        auto scan = static_cast<std::uint8_t>(keys.scan_due);
        keys.scan_due = -1;
        return scan;
    }
    machine_wait_for_key();
    BiosCode code = keys.buffer.front();
    keys.buffer.pop_front();
    if (!is_extended(code)) return static_cast<std::uint8_t>(code);
    keys.scan_due = code & 0xFF;
    return 0;
}

int key_ready() { return keyboard().scan_due >= 0 || !keyboard().buffer.empty() ? 1 : 0; }

void delay_ms(std::uint16_t ms) { machine_advance(static_cast<Nanos>(ms) * 1000000); }

std::uint8_t* far_alloc(std::uint32_t size)
{
    SystemState& s = sys();
    if (size == 0 || size > s.free_memory) return nullptr;
    // Fresh memory reads as zero so that runs repeat exactly.
    Block b{std::make_unique<std::uint8_t[]>(size), size};
    std::uint8_t* p = b.bytes.get();
    s.blocks.push_back(std::move(b));
    s.free_memory -= size;
    return p;
}

void far_free(std::uint8_t* block)
{
    SystemState& s = sys();
    for (auto it = s.blocks.begin(); it != s.blocks.end(); ++it) {
        if (it->bytes.get() == block) {
            s.free_memory += it->size;
            s.blocks.erase(it);
            return;
        }
    }
}

void far_copy(void* dest, const void* src, std::uint32_t n)
{
    auto* d = static_cast<std::uint8_t*>(dest);
    auto* s = static_cast<const std::uint8_t*>(src);
    // The copy's time passes first, so a frame shown meanwhile has the screen as it was,
    // and whatever the caller writes right after the copy appears together with it.
    machine_charge_vram(in_video_memory(src) ? n : 0, in_video_memory(dest) ? n : 0);
    // Byte by byte from the lowest address, as the PC's copy loop runs: an overlapping
    // destination above the source repeats bytes rather than moving them.
    for (std::uint32_t i = 0; i < n; ++i) d[i] = s[i];
}

DosFile* file_open_read(const char* name, const char* mode)
{
    if (std::strcmp(mode, "rb") != 0 && std::strcmp(mode, "r") != 0) return nullptr;
    machine_await_file(name);
    std::FILE* f = nullptr;
    // A name given a host path of its own is opened there and nowhere else.
    auto in_memory = sys().memory_files.find(name);
    auto mapped = sys().files_by_name.find(name);
    if (in_memory != sys().memory_files.end()) {
        // Read-only over the bytes, which the map keeps alive for the run.
        const std::vector<std::uint8_t>& bytes = *in_memory->second;
        if (!bytes.empty()) f = ::fmemopen(const_cast<std::uint8_t*>(bytes.data()), bytes.size(), "rb");
    } else if (mapped != sys().files_by_name.end()) {
        f = open_regular(mapped->second);
    } else {
        f = open_regular(name);
        // A bare name not found in the current directory is looked up where the data is installed.
        if (!f && std::strchr(name, '/') == nullptr && !sys().data_dir.empty())
            f = open_regular(sys().data_dir + "/" + name);
    }
    if (!f) return nullptr;
    sys().files.push_back(std::make_unique<DosFile>(DosFile{f}));
    return sys().files.back().get();
}

void file_seek(DosFile* file, std::uint32_t offset, int whence)
{
    static const int kWhence[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
    std::fseek(file->stream, static_cast<long>(offset), kWhence[whence >= 0 && whence < 3 ? whence : 0]);
}

int file_getc(DosFile* file)
{
    int c = std::fgetc(file->stream);
    return c == EOF ? -1 : c;
}

void file_close(DosFile* file)
{
    SystemState& s = sys();
    for (auto it = s.files.begin(); it != s.files.end(); ++it) {
        if (it->get() == file) {
            std::fclose(file->stream);
            s.files.erase(it);
            return;
        }
    }
}

void exit_program(int code)
{
    // The program ends only on a fatal error with a code other than 0, its message on screen.
    if (code != kExitNormal) machine_report_screen();
    machine_finish(code);
}
