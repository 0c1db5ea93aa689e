/*
 * Replaces QLabel's own wrapping for word-wrapping, plain-text labels without a pixmap. lineEnds
 * measures a paragraph once on an unwrapped line and picks the break positions, and layOut turns
 * them into lines of fixed character counts in a QTextLayout. paintEvent, heightForWidth and
 * wrappedLines all break lines through layOut. Other labels go to QLabel, except wrappedLines,
 * which uses layOut for any label that wraps.
 */
#include "platform/forms/Label.h"

#include <QList>
#include <QPainter>
#include <QTextLayout>
#include <QtMath>
#include <algorithm>

namespace forms {

namespace {

// Line breaks in any convention become line separators, as the layout expects them.
QString layoutText(QString text) {
    // CRLF is replaced before the lone characters; otherwise each pair would become two separators
    // and an empty line.
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return text;
}

// Where the lines of one paragraph end: after the last blank or path separator up to which the
// line fits (blanks after it hang at the line's end), else after as many characters as fit, at
// least one.
QList<int> lineEnds(const QString& paragraph, const QFont& font, qreal width) {
    // A single line of practically unlimited width gives the x of every position, so the width of
    // any run of characters is a difference of two cursorToX values.
    QTextLayout probe(paragraph, font);
    QTextOption unwrapped;
    unwrapped.setWrapMode(QTextOption::NoWrap);
    probe.setTextOption(unwrapped);
    probe.beginLayout();
    QTextLine whole = probe.createLine();
    if (whole.isValid())
        whole.setLineWidth(1e9);
    probe.endLayout();
    const int n = static_cast<int>(paragraph.size());
    auto x = [&](int i) { return whole.isValid() ? whole.cursorToX(i) : 0.0; };
    // i is the position after a character, so the test looks at the character just before it.
    auto breaksAfter = [&](int i) { return paragraph[i - 1] == u' ' || paragraph[i - 1] == u'/'; };

    QList<int> ends;
    int start = 0;
    // Example with 10-pixel characters and width 25: "ab cd" breaks after the blank at 3, which
    // still fits because trailing blanks are not measured; the rest ends at 5, so ends = {3, 5}.
    while (start < n) {
        int fits = -1;
        int breakable = -1;
        int i = start + 1;
        for (; i <= n; ++i) {
            // Positions inside a surrogate pair are skipped, so a line never splits one character.
            if (i < n && paragraph[i].isLowSurrogate())
                continue;
            // Trailing blanks are left out of the measured width, so they can hang past the line
            // width.
            int visible = i;
            while (visible > start && paragraph[visible - 1] == u' ')
                --visible;
            if (x(visible) - x(start) > width)
                break;
            fits = i;
            if (i == n || breaksAfter(i))
                breakable = i;
        }
        // With no break point in reach, the line is cut after the characters that fit, and after
        // at least one character, so a character wider than the line still moves the loop forward.
        int end = breakable > start ? breakable : std::max(fits, start + 1);
        if (end < n && paragraph[end].isLowSurrogate())
            ++end;
        // Blanks after a cut go to the end of this line, so the next line never starts with one.
        while (end < n && paragraph[end] == u' ')
            ++end;
        ends << end;
        start = end;
    }
    // An empty paragraph still gives one line, of length 0.
    if (ends.isEmpty())
        ends << 0;
    return ends;
}

// Lays the text out in lines of the given width; returns the height taken.
qreal layOut(QTextLayout& layout, const QString& text, const QFont& font, int width,
             Qt::Alignment alignment) {
    const QString laidOut = layoutText(text);
    // The lines' lengths in characters; a paragraph's separator goes with its last line.
    QList<int> lengths;
    const QStringList paragraphs = laidOut.split(QChar::LineSeparator);
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        int previous = 0;
        for (int end : lineEnds(paragraphs[p], font, width)) {
            lengths << end - previous;
            previous = end;
        }
        // The separator is counted in the paragraph's last line, so the lengths add up to the
        // whole text; for example "ab\ncd" gives lines of 3 and 2.
        if (p + 1 < paragraphs.size())
            ++lengths.last();
    }
    layout.setText(laidOut);
    layout.setFont(font);
    QTextOption option(alignment & Qt::AlignHorizontal_Mask);
    // The lines end where lineEnds says, inside a word too.
    option.setWrapMode(QTextOption::WrapAnywhere);
    layout.setTextOption(option);
    qreal y = 0;
    layout.beginLayout();
    for (int length : lengths) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // Fixes the line at exactly the length that lineEnds chose.
        line.setNumColumns(length);
        qreal left = 0;
        // Centering uses half the free width; for example width 100 and text 60 give left 20.
        if (alignment & Qt::AlignHCenter)
            left = (width - line.naturalTextWidth()) / 2;
        else if (alignment & Qt::AlignRight)
            left = width - line.naturalTextWidth();
        line.setPosition(QPointF(left, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

} // namespace

// Rich text and pictures stay with QLabel, which lays them out itself.
bool Label::drawsItself() const {
    return wordWrap() && textFormat() == Qt::PlainText && pixmap().isNull();
}

QStringList Label::wrappedLines() const {
    if (!wordWrap())
        return {text()};
    QTextLayout layout;
    // Shrinks the contents rect by margin() on each side, the same box that paintEvent draws in.
    const QRect box = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    layOut(layout, text(), font(), box.width(), alignment());
    const QString laidOut = layout.text();
    QStringList lines;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        // A line's slice keeps its hanging blanks and, at the end of a paragraph, the line
        // separator.
        lines << laidOut.mid(line.textStart(), line.textLength());
    }
    return lines;
}

int Label::heightForWidth(int width) const {
    if (!drawsItself())
        return QLabel::heightForWidth(width);
    const QMargins m = contentsMargins();
    QTextLayout layout;
    // The same inner width as paintEvent's box; the height is rounded up, so three lines of 15.4
    // give 47 plus the margins.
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
    // For text taller than the box, the offset is negative: box 40 and text 60 with VCenter move
    // the top up by 10, and the clip hides what overflows.
    if (alignment() & Qt::AlignVCenter)
        top += (box.height() - height) / 2;
    else if (alignment() & Qt::AlignBottom)
        top += box.height() - height;
    // The colour is taken from the disabled group when the label is disabled.
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    painter.setClipRect(box);
    layout.draw(&painter, QPointF(box.left(), top));
}

} // namespace forms
