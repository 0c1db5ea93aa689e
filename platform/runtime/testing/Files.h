#pragma once
// Reads a file the code under test wrote.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace rt::testing {

// The file's whole content; empty when it is missing or cannot be read.
inline QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace rt::testing
