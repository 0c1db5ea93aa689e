#pragma once
// Reads printed PDF pages back for measurement, with poppler's command-line tools.
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <optional>

namespace forms::testing {

// Page `page` (from 1) of the PDF rendered at dpi; a null image when it cannot be rendered.
inline QImage renderPdfPage(const QString& pdf, int dpi, int page = 1) {
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
             QString::number(page), QStringLiteral("-l"), QString::number(page),
             QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, prefix});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// The number of pages of the PDF, 0 when it cannot be read.
inline int pdfPageCount(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return 0;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return 0;
}

// The smallest rectangle holding every pixel that matches, or nothing.
inline std::optional<QRect> boundsOf(const QImage& image,
                                     const std::function<bool(QRgb)>& matches) {
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (matches(row[x])) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0)
        return std::nullopt;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

inline bool isDark(QRgb c) {
    return qRed(c) < 96 && qGreen(c) < 96 && qBlue(c) < 96;
}
inline bool isRed(QRgb c) {
    return qRed(c) > 160 && qGreen(c) < 96 && qBlue(c) < 96;
}
inline bool isBlue(QRgb c) {
    return qBlue(c) > 160 && qRed(c) < 96 && qGreen(c) < 96;
}

// Millimetres from the page's edge of pixel coordinate px at dpi (the pixel's centre).
inline double pixelToMm(double px, int dpi) {
    return (px + 0.5) * 25.4 / dpi;
}

} // namespace forms::testing
