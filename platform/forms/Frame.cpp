#include "platform/forms/Frame.h"

#include <QPainter>

namespace forms {

Frame::Frame(QWidget* parent) : Frame(QString(), parent) {}

Frame::Frame(const QString& caption, QWidget* parent)
    : QWidget(parent), m_caption(caption), m_foreColor(palette().color(QPalette::WindowText)) {
    // Filled with the back colour, which it takes from its container until it is given its own.
    setAutoFillBackground(true);
}

void Frame::setCaption(const QString& caption) {
    m_caption = caption;
    update();
}

void Frame::setForeColor(QColor color) {
    m_foreColor = color;
    update();
}

void Frame::setBackColor(QColor color) {
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
}

void Frame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // Etched: a shadow line with a highlight line one pixel to its right and below, also where
    // the caption has none.
    const int top = metrics.height() / 2;
    const QRect border(0, top, width() - 1, height() - top - 1);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(border.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(border.adjusted(1, 1, 0, 0));
    if (m_caption.isEmpty())
        return;
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic;
    QRect caption =
        metrics.boundingRect(QRect(CaptionIndent, 0, width(), metrics.height()), flags, m_caption);
    // The line stops a little before and after the caption.
    painter.fillRect(caption.adjusted(-2, 0, 2, 0), palette().color(QPalette::Window));
    painter.setPen(m_foreColor);
    painter.drawText(caption, flags, m_caption);
}

} // namespace forms
