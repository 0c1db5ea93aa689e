/*
 * Checks with positional reads that an ELF file of this machine's class holds its whole program
 * header table and the file bytes of each non-null segment. A file that cannot be opened, lacks
 * the ELF magic or has another class passes and is left to the loader; a non-regular file, or one
 * too short for its header, fails.
 */
#include "platform/system/LibraryFile.h"

#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace sys {

namespace {

bool readAt(int fd, void* into, std::size_t size, off_t offset) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, static_cast<char*>(into) + done, size - done,
                                  offset + static_cast<off_t>(done));
        // A zero return means the file ended early, and it counts as a failed read just as an
        // error does.
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool within(uint64_t offset, uint64_t length, uint64_t fileSize) {
    // Length is compared against the room left after offset, so no sum can wrap: offset 100,
    // length 50 and size 120 give 50 > 20, so false.
    return offset <= fileSize && length <= fileSize - offset;
}

bool elfIsComplete(int fd, uint64_t fileSize) {
    unsigned char ident[EI_NIDENT];
    if (fileSize < sizeof ident || !readAt(fd, ident, sizeof ident, 0) ||
        std::memcmp(ident, ELFMAG, SELFMAG) != 0)
        return true; // no ELF file: the loader refuses it on its own
    ElfW(Ehdr) header;
    if (ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32))
        return true; // another machine's class: refused by the loader before it maps anything
    if (fileSize < sizeof header || !readAt(fd, &header, sizeof header, 0))
        return false;
    if (header.e_phnum == 0)
        return true;
    // An entry size unlike this build's Phdr would make the vector read misplace every field.
    if (header.e_phentsize != sizeof(ElfW(Phdr)) ||
        !within(header.e_phoff, uint64_t(header.e_phnum) * sizeof(ElfW(Phdr)), fileSize))
        return false;
    std::vector<ElfW(Phdr)> segments(header.e_phnum);
    if (!readAt(fd, segments.data(), segments.size() * sizeof(ElfW(Phdr)),
                static_cast<off_t>(header.e_phoff)))
        return false;
    for (const ElfW(Phdr) & s : segments)
        if (s.p_type != PT_NULL && !within(s.p_offset, s.p_filesz, fileSize))
            return false;
    return true;
}

} // namespace

bool isCompleteLibraryFile(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return true; // the loader reports what is wrong with the path
    struct stat st {};
    const bool complete = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                          elfIsComplete(fd, static_cast<uint64_t>(st.st_size));
    ::close(fd);
    return complete;
}

} // namespace sys
