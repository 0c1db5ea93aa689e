// Every picture the build ships, by file name.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace art {

struct ArtworkFile {
    QString name;                     // file name inside the artwork folder
    std::function<QByteArray()> make; // draws and encodes the file's bytes
};

QList<ArtworkFile> artworkFiles();

// Draws every file into `folder` (created when missing). Throws std::runtime_error on failure.
void writeArtwork(const QString& folder);

} // namespace art
