// SPDX-License-Identifier: BSD-2-Clause
// Archives read with libarchive, never extracted: the listing is one pass over the headers,
// and the members are read in a second pass that streams forward to each as it is asked
// for (the pack reads them in listing order), so memory holds one member at a time.  The
// archive is opened as a regular file (O_NOFOLLOW is not asked: the user named it) and read
// through the descriptor checked.
#include "packs/archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace packs {

namespace {

std::string shown(const std::string& name) { return plain_label(name, 200); }

// libarchive's word on the last failure, which may quote a member's name: made printable.
std::string archive_said(archive* a, const char* otherwise)
{
    const char* why = archive_error_string(a);
    return plain_label(why ? why : otherwise, 200);
}

// An open archive read from a checked descriptor; `at` is the index of the header last read.
struct Reader {
    archive* a = nullptr;
    int fd = -1;
    long at = -1;
    std::string error;

    explicit Reader(const std::string& path)
    {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat st;
        if (fd < 0) {
            error = std::strerror(errno);
            return;
        }
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            error = "not a regular file (a FIFO, device or socket), not read";
            return;
        }
        a = archive_read_new();
        archive_read_support_filter_all(a);
        archive_read_support_format_all(a);
        if (archive_read_open_fd(a, fd, 64 * 1024) != ARCHIVE_OK) {
            error = "not an archive that can be read: " + archive_said(a, "unknown format");
        }
    }
    ~Reader()
    {
        if (a) archive_read_free(a);
        if (fd >= 0) ::close(fd);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // The next header, or null at the end or on damage (error says which).
    archive_entry* next()
    {
        archive_entry* e = nullptr;
        int r = archive_read_next_header(a, &e);
        if (r == ARCHIVE_EOF) return nullptr;
        if (r < ARCHIVE_WARN) {
            error = archive_said(a, "damaged");
            return nullptr;
        }
        ++at;
        return e;
    }
};

// The second pass, shared by the members' readers.
struct Stream {
    std::string path;
    std::unique_ptr<Reader> reader;

    bool read(long index, std::vector<std::uint8_t>& bytes, std::string& why)
    {
        if (!reader || reader->at >= index) reader = std::make_unique<Reader>(path);
        if (!reader->error.empty()) {
            why = reader->error;
            return false;
        }
        while (reader->at < index)
            if (!reader->next()) {
                why = reader->error.empty() ? "the archive changed while it was read" : reader->error;
                return false;
            }
        bytes.clear();
        std::uint8_t chunk[16 * 1024];
        for (;;) {
            la_ssize_t n = archive_read_data(reader->a, chunk, sizeof chunk);
            if (n == 0) return true;
            if (n < 0) {
                why = "cannot be read: " + archive_said(reader->a, "damaged");
                bytes.clear();
                reader.reset();
                return false;
            }
            if (bytes.size() + static_cast<std::size_t>(n) > kMostMemberBytes) {
                why = "inflates past the " + std::to_string(kMostMemberBytes) +
                      " bytes a piece may have, not read";
                bytes.clear();
                bytes.shrink_to_fit();
                return false;
            }
            bytes.insert(bytes.end(), chunk, chunk + n);
        }
    }
};

}  // namespace

bool archives_supported() { return true; }

Listing list_archive(const std::string& path)
{
    Reader first(path);
    if (!first.error.empty()) {
        Listing l;
        l.error = shown(path) + ": " + first.error;
        return l;
    }
    auto stream = std::make_shared<Stream>();
    stream->path = path;
    ArchiveLister lister;
    while (archive_entry* e = first.next()) {
        const char* raw = archive_entry_pathname(e);
        EntryFacts facts;
        mode_t type = archive_entry_filetype(e);
        facts.type = type == AE_IFDIR                                ? EntryFacts::Type::kFolder
                     : type != AE_IFREG || archive_entry_hardlink(e) ? EntryFacts::Type::kOther
                                                                     : EntryFacts::Type::kFile;
        facts.encrypted = archive_entry_is_encrypted(e);
        if (archive_entry_size_is_set(e) && archive_entry_size(e) >= 0)
            facts.size = static_cast<std::uint64_t>(archive_entry_size(e));
        long index = first.at;
        if (!lister.add(raw ? raw : "", facts,
                        [stream, index](std::vector<std::uint8_t>& bytes, std::string& why) {
                            return stream->read(index, bytes, why);
                        }))
            break;
    }
    if (!first.error.empty()) lister.damaged(path, first.error);
    return lister.finish();
}

}  // namespace packs
