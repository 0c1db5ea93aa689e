/*
 * setPicture and setStretch both resize the control to the picture when it is not stretched; a
 * null picture leaves the size alone and is not painted. Click fires only when the left button is
 * released inside the control, so a press that is dragged out and released outside is not a click.
 */
#include "platform/forms/ImageControl.h"

#include <QMouseEvent>
#include <QPainter>

namespace forms {

ImageControl::ImageControl(QWidget* parent) : QWidget(parent) {}

void ImageControl::setPicture(const QImage& picture) {
    m_picture = picture;
    if (!m_stretch && !m_picture.isNull())
        resize(m_picture.size());
    update();
}

void ImageControl::setStretch(bool stretch) {
    m_stretch = stretch;
    if (!m_stretch && !m_picture.isNull())
        resize(m_picture.size());
    update();
}

void ImageControl::paintEvent(QPaintEvent*) {
    if (m_picture.isNull())
        return;
    QPainter p(this);
    if (m_stretch)
        p.drawImage(rect(), m_picture);
    else
        p.drawImage(0, 0, m_picture);
}

void ImageControl::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click();
}

} // namespace forms
