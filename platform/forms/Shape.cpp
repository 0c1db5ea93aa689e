/*
 * Fills the whole widget in one colour and lets mouse events pass through to the widgets beneath
 * it.
 */
#include "platform/forms/Shape.h"

#include <QPainter>

namespace forms {

Shape::Shape(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::setFillColor(QColor color) {
    m_fillColor = color;
    update();
}

void Shape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_fillColor);
}

} // namespace forms
