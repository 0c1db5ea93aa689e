#include "platform/system/Kernel32.h"

#include "platform/system/PrivateFolder.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

// ---------------------------------------------------------------- initialisation files

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

QStringView trimBlanks(QStringView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

constexpr qint64 MaxProfileBytes = 64 * 1024;

// The value of the key; nothing when the file, section or key is missing.
std::optional<QString> findProfileValue(const QString& section, const QString& key,
                                        const QString& fileName) {
    // Read as the writer of the language file writes: only a regular file of this user, not
    // through a link, and at most its first 64 KB. A pipe, a device, a planted or a huge file
    // counts as missing or ends early instead of blocking the reader or filling memory.
    const int fd = ::open(QFile::encodeName(fileName).constData(),
                          O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    QFile file;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    QStringDecoder decoder("windows-1252");
    const QString text = decoder.decode(file.read(MaxProfileBytes));

    bool inSection = false;
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringView trimmed = trimBlanks(line);
        if (trimmed.startsWith(u'[')) {
            // Only the first section of that name counts.
            if (inSection)
                return std::nullopt;
            qsizetype close = trimmed.indexOf(u']');
            QStringView name = trimmed.mid(1, close < 0 ? -1 : close - 1);
            inSection = trimBlanks(name).compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        if (trimBlanks(line.left(eq)).compare(key, Qt::CaseInsensitive) == 0)
            return trimBlanks(line.mid(eq + 1)).toString();
    }
    return std::nullopt;
}

// Copies text to the start of buffer with a closing NUL, within size characters.
uint32_t copyOut(const QString& text, QString& buffer, uint32_t size) {
    const qsizetype room = std::min<qsizetype>(size, buffer.size());
    if (room <= 0)
        return 0;
    const qsizetype n = std::min<qsizetype>(text.size(), room - 1);
    for (qsizetype i = 0; i < n; ++i)
        buffer[i] = text[i];
    buffer[n] = QChar(u'\0');
    return static_cast<uint32_t>(n);
}

} // namespace

uint32_t GetPrivateProfileStringA(const QString& appName, const QString& keyName,
                                  const QString& def, QString& returnedString, uint32_t size,
                                  const QString& fileName) {
    std::optional<QString> value = findProfileValue(appName, keyName, fileName);
    if (!value) {
        value = def;
        while (value->endsWith(u' '))
            value->chop(1);
    }
    return copyOut(*value, returnedString, size);
}

uint32_t GetTempPathA(uint32_t bufferLength, QString& buffer) {
    // Never the shared temporary folder: what is written there can be planted or blocked by
    // another user.
    QString path = privateFolder();
    if (path.isEmpty())
        return 0;
    path += u'/';
    const qsizetype need = path.size() + 1;
    if (need > bufferLength || need > buffer.size())
        return static_cast<uint32_t>(need);
    return copyOut(path, buffer, bufferLength);
}

} // namespace sys
