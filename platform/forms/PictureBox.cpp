#include "platform/forms/PictureBox.h"

#include "platform/runtime/Numbers.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

namespace forms {

namespace {
// A coordinate beyond the 32-bit pixel range is an overflow, as on any surface.
double checked(float v) {
    rt::CLng(v);
    return v;
}
} // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    // The backing image paints every pixel; nothing behind the box needs to show through.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_image = QImage(size(), QImage::Format_RGB32);
    m_image.fill(m_backColor);
}

float PictureBox::ScaleWidth() {
    return static_cast<float>(width());
}

float PictureBox::ScaleHeight() {
    return static_cast<float>(height());
}

void PictureBox::Line(float x1, float y1, float x2, float y2, QColor color) {
    const QLineF line(checked(x1), checked(y1), checked(x2), checked(y2));
    if (m_image.isNull())
        return;
    QPainter painter(&m_image);
    painter.setPen(QPen(color, 0)); // one pixel wide, no smoothing
    painter.drawLine(line);
    painter.end();
    update();
}

void PictureBox::PaintPicture(const QImage& picture, float x, float y, float width, float height) {
    const QRectF target(checked(x), checked(y), checked(width), checked(height));
    if (m_image.isNull())
        return;
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
    painter.end();
    update();
}

void PictureBox::Cls() {
    m_image.fill(m_backColor);
    update();
}

void PictureBox::setBackColor(QColor c) {
    // A new background colour clears the box, as it does on the classic control.
    m_backColor = c;
    Cls();
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect r = event->rect();
    painter.drawImage(r, m_image, r);
}

void PictureBox::resizeEvent(QResizeEvent* event) {
    // Keep what still fits; new area shows the background.
    QImage image(event->size(), QImage::Format_RGB32);
    image.fill(m_backColor);
    if (!m_image.isNull() && !image.isNull()) {
        QPainter painter(&image);
        painter.drawImage(0, 0, m_image);
    }
    m_image = image;
    QWidget::resizeEvent(event);
}

} // namespace forms
