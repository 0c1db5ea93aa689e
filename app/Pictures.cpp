/*
 * Decodes the program's embedded pictures and icons by name from the pictures resource set,
 * looking them up and decoding them anew on each call. A warning is logged when nothing usable
 * results.
 */
#include "app/Pictures.h"

#include "platform/system/Resources.h"
#include "resources/pictures.h"

#include <QBuffer>
#include <QImageReader>
#include <QPixmap>
#include <QtDebug>

namespace pictures {

namespace {
const QString Type = QStringLiteral("PICTURE");
}

QImage load(const QString& name) {
    const QByteArray bytes = sys::findResource(res::pictures(), Type, name);
    // fromData guesses the format from the bytes, and missing data gives a null image.
    QImage image = QImage::fromData(bytes);
    if (image.isNull())
        qWarning("Lorvex: picture %s is missing or cannot be decoded", qPrintable(name));
    return image;
}

QIcon loadIcon(const QString& name) {
    QByteArray bytes = sys::findResource(res::pictures(), Type, name);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // The reader is told the ICO format, since the bytes carry no file name to guess it from.
    QImageReader reader(&buffer, "ico");
    QIcon icon;
    // Adds one pixmap for each image in the file, stopping at the first image that fails to read
    // or when there is no next one.
    for (;;) {
        QImage image = reader.read();
        if (image.isNull())
            break;
        icon.addPixmap(QPixmap::fromImage(image));
        if (!reader.jumpToNextImage())
            break;
    }
    // An icon whose first image cannot be read stays empty, which triggers the warning.
    if (icon.isNull())
        qWarning("Lorvex: icon %s is missing or cannot be decoded", qPrintable(name));
    return icon;
}

} // namespace pictures
