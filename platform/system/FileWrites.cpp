#include "platform/system/FileWrites.h"

#include "platform/runtime/RuntimeError.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

namespace {

[[noreturn]] void fail(const QString& path, int systemError) {
    rt::raiseFileError(rt::err::PathFileAccessError, path, systemError);
}

[[noreturn]] void failNotRegular(const QString& path) {
    rt::raiseFileError(rt::err::PathFileAccessError, path, QStringLiteral("not a regular file"));
}

// A regular file opened for writing, never through a link and without waiting (a pipe without
// reader fails at once). Closed when it goes out of scope.
class WriteFile {
public:
    WriteFile(const QString& path, int flags) : m_path(path) {
        m_fd = ::open(QFile::encodeName(path).constData(),
                      O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | flags,
                      0666);
        if (m_fd < 0)
            fail(path, errno);
        struct stat st {};
        const int statError = ::fstat(m_fd, &st) != 0 ? errno : 0;
        if (statError || !S_ISREG(st.st_mode)) {
            ::close(m_fd); // a throwing constructor runs no destructor
            if (statError)
                fail(path, statError);
            failNotRegular(path);
        }
        m_size = st.st_size;
    }
    WriteFile(const WriteFile&) = delete;
    WriteFile& operator=(const WriteFile&) = delete;
    ~WriteFile() {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    int fd() const { return m_fd; }
    off_t sizeAtOpen() const { return m_size; }

    // Writes all bytes at the file's current position; the errno of a failure, else 0.
    int writeAll(const QByteArray& bytes) { return sys::writeAll(m_fd, bytes); }

    void close() {
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0 && errno != EINTR)
            fail(m_path, errno);
    }

private:
    QString m_path;
    int m_fd = -1;
    off_t m_size = 0;
};

} // namespace

void appendWhole(const QString& path, const QByteArray& bytes) {
    WriteFile file(path, O_APPEND);
    if (const int error = file.writeAll(bytes)) {
        // Nothing of this entry may stay, or the next one would be glued to its rest. The write's
        // error is the one reported, whether or not this undoes it.
        [[maybe_unused]] const int undone = ::ftruncate(file.fd(), file.sizeAtOpen());
        fail(path, error);
    }
    file.close();
}

void replaceContents(const QString& path, const QByteArray& bytes) {
    WriteFile file(path, 0);
    if (::ftruncate(file.fd(), 0) != 0)
        fail(path, errno);
    if (const int error = file.writeAll(bytes)) {
        [[maybe_unused]] const int undone = ::ftruncate(file.fd(), 0);
        fail(path, error);
    }
    file.close();
}

void requireRegularOrMissing(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return;
        fail(path, errno);
    }
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (!regular)
        failNotRegular(path);
}

int writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        done += n;
    }
    return 0;
}

} // namespace sys
