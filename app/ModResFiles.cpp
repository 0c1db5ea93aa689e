#include "app/ModResFiles.h"

#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Trap.h"
#include "platform/system/Resources.h"
#include "resources/language.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int32_t openError(int e) {
    switch (e) {
    case ENOENT:
    case ENOTDIR:
        return rt::err::PathNotFound;
    case ENAMETOOLONG:
        return rt::err::BadFileNameOrNumber;
    case ENOSPC:
    case EDQUOT:
        return rt::err::DiskFull;
    default:
        return rt::err::PathFileAccessError;
    }
}

int32_t writeError(int e) {
    return e == ENOSPC || e == EDQUOT ? rt::err::DiskFull : rt::err::DeviceIOError;
}

// A file opened for binary writing, closed when it goes out of scope.
class BinaryFile {
public:
    BinaryFile() = default;
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;
    ~BinaryFile() {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // Opens without emptying, creating the file (0600) when missing. The temporary folder is
    // shared with other users, so a symbolic link, anything but a regular file, and a file of
    // another user are refused.
    void open(const QString& path) {
        const QByteArray name = QFile::encodeName(path);
        const int flags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
        int fd = -1;
        // A file that appears between the two attempts is looked at once more.
        for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
            fd = ::open(name.constData(), flags);
            if (fd >= 0 || errno != ENOENT)
                break;
            fd = ::open(name.constData(), flags | O_CREAT | O_EXCL, 0600);
            if (fd < 0 && errno != EEXIST)
                break;
        }
        if (fd < 0) {
            const int e = errno;
            rt::raiseFileError(openError(e), path, e);
        }
        struct stat st;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
            ::close(fd);
            rt::raiseFileError(rt::err::PathFileAccessError, path,
                               QStringLiteral("not a regular file of this user"));
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        m_fd = fd;
        m_path = path;
    }

    // Writes the bytes from the given offset on; the file keeps whatever lies beyond them.
    void put(off_t offset, const QByteArray& bytes) {
        if (m_fd < 0)
            rt::raiseError(rt::err::BadFileNameOrNumber);
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::pwrite(m_fd, bytes.constData() + done,
                                       static_cast<size_t>(bytes.size() - done), offset + done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                const int e = n < 0 ? errno : ENOSPC;
                rt::raiseFileError(writeError(e), m_path, e);
            }
            done += n;
        }
    }

    void close() {
        if (m_fd < 0)
            return;
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0 && errno != EINTR)
            rt::raiseFileError(writeError(errno), m_path, errno);
    }

private:
    int m_fd = -1;
    QString m_path;
};

} // namespace

int32_t SaveResItemToDisk(int16_t id, const QString& type, const QString& path) {
    int32_t result = 0;
    rt::Trap trap{"ModResFiles", "SaveResItemToDisk"};
    trap.body([&] {
        QByteArray bytes;
        BinaryFile file;
        trap.line(50010, [&] { bytes = sys::loadResData(res::language(), type, id); });
        trap.line(50020, [&] { file.open(path); });
        trap.line(50030, [&] { file.put(0, bytes); });
        trap.line(50040, [&] { file.close(); });
        trap.line(50050, [&] { result = 0; });
    });
    return result;
}
