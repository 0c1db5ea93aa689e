/*
 * Encodes an image as a progressive, optimised JPEG in memory through QImageWriter. The RGB32
 * conversion gives three colour components, and a failed write throws with the writer's message.
 */
#include "JpegOutput.h"

#include <QBuffer>
#include <QImageWriter>

#include <cmath>
#include <stdexcept>

namespace art {

QByteArray encodeProgressiveJpeg(const QImage& picture, int dotsPerInch, int quality) {
    QImage image = picture.convertToFormat(QImage::Format_RGB32);
    // QImage stores metres: 300 dpi / 0.0254 = 11811.02, which rounds to 11811.
    const int dotsPerMeter = int(std::lround(dotsPerInch / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(true);
    writer.setOptimizedWrite(true);
    if (!writer.write(image))
        throw std::runtime_error("JPEG encoder: " + writer.errorString().toStdString());
    return bytes;
}

} // namespace art
