#include "platform/forms/Label.h"

#include <QPainter>
#include <QTextLayout>
#include <QtMath>

namespace forms {

namespace {

// Line breaks in any convention become line separators, as the layout expects them.
QString layoutText(QString text) {
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return text;
}

// Lays the text out in lines of the given width; returns the height taken.
qreal layOut(QTextLayout& layout, const QString& text, const QFont& font, int width,
             Qt::Alignment alignment) {
    layout.setText(layoutText(text));
    layout.setFont(font);
    QTextOption option(alignment & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

} // namespace

bool Label::drawsItself() const {
    return wordWrap() && textFormat() == Qt::PlainText && pixmap().isNull();
}

QStringList Label::wrappedLines() const {
    if (!wordWrap())
        return {text()};
    QTextLayout layout;
    const QRect box = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    layOut(layout, text(), font(), box.width(), alignment());
    const QString laidOut = layout.text();
    QStringList lines;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        lines << laidOut.mid(line.textStart(), line.textLength());
    }
    return lines;
}

int Label::heightForWidth(int width) const {
    if (!drawsItself())
        return QLabel::heightForWidth(width);
    const QMargins m = contentsMargins();
    QTextLayout layout;
    const int inner = width - m.left() - m.right() - 2 * margin();
    return qCeil(layOut(layout, text(), font(), inner, alignment())) + m.top() + m.bottom() +
           2 * margin();
}

void Label::paintEvent(QPaintEvent* event) {
    if (!drawsItself()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const QRect box = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    QTextLayout layout;
    const qreal height = layOut(layout, text(), font(), box.width(), alignment());
    qreal top = box.top();
    if (alignment() & Qt::AlignVCenter)
        top += (box.height() - height) / 2;
    else if (alignment() & Qt::AlignBottom)
        top += box.height() - height;
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    painter.setClipRect(box);
    layout.draw(&painter, QPointF(box.left(), top));
}

} // namespace forms
