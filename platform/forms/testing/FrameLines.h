#pragma once
// How a frame looks, read from pictures of it: one of the frame alone (without its controls) and
// one with its controls. The frame's border lines are the rows and columns of the first picture
// that are mostly drawn on; the caption's ink is its red; a control's ink is where the second
// picture differs from the first inside the control. Returns one line per fault: a border line
// through a control's ink, a captioned frame whose top line does not run through its caption or
// runs on under it, or a frame without a border line.
#include <QAbstractButton>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <algorithm>

namespace forms::testing {

struct FramePicture {
    QImage own;   // the frame alone
    QImage whole; // with its controls
    QRgb background = 0;
    QList<int> lineRows;
    QList<int> lineColumns;
    QRect captionInk; // empty when nothing red is drawn
};

inline QImage render(const QWidget& frame, QWidget::RenderFlags flags) {
    QImage picture(frame.size(), QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    const_cast<QWidget&>(frame).render(&picture, QPoint(), QRegion(), flags);
    return picture;
}

// The caption colour of the frames: pure red, softened towards the background at the edges.
inline bool reddish(QRgb pixel) {
    return qRed(pixel) - std::max(qGreen(pixel), qBlue(pixel)) > 60;
}

inline FramePicture pictureOf(const QWidget& frame) {
    FramePicture p;
    p.own = render(frame, QWidget::DrawWindowBackground);
    p.whole = render(frame, QWidget::DrawWindowBackground | QWidget::DrawChildren);
    const int w = p.own.width(), h = p.own.height();
    QHash<QRgb, int> counts;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ++counts[p.own.pixel(x, y)];
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            p.background = it.key();
        }
    // A line runs along most of its side, a caption or a letter along a small part of it.
    for (int y = 0; y < h; ++y) {
        int drawn = 0;
        for (int x = 0; x < w; ++x)
            drawn += p.own.pixel(x, y) != p.background && !reddish(p.own.pixel(x, y));
        if (drawn * 3 >= w)
            p.lineRows << y;
    }
    for (int x = 0; x < w; ++x) {
        int drawn = 0;
        for (int y = 0; y < h; ++y)
            drawn += p.own.pixel(x, y) != p.background && !reddish(p.own.pixel(x, y));
        if (drawn * 3 >= h)
            p.lineColumns << x;
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (reddish(p.own.pixel(x, y)))
                p.captionInk |= QRect(x, y, 1, 1);
    return p;
}

// Where the control changes the frame's picture.
inline QRect inkOf(const FramePicture& p, const QRect& place) {
    QRect ink;
    const QRect inside = place.intersected(p.own.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (p.whole.pixel(x, y) != p.own.pixel(x, y))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

inline QString controlNameOf(const QWidget* w) {
    const QString name = w->objectName();
    return name.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : name;
}

// `captioned`: whether the frame has a caption, which must then sit on its top line.
inline QStringList frameLineProblems(const QWidget& frame, bool captioned) {
    const QString name = controlNameOf(&frame);
    const FramePicture p = pictureOf(frame);
    QStringList problems;
    if (p.lineRows.isEmpty() || p.lineColumns.isEmpty())
        return {QStringLiteral("%1: no border line found").arg(name)};
    const int top = p.lineRows.first();

    for (const QWidget* control : frame.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!control->isVisibleTo(&frame) || !(qobject_cast<const QLabel*>(control) ||
                                               qobject_cast<const QAbstractButton*>(control)))
            continue;
        const QRect ink = inkOf(p, control->geometry());
        if (ink.isEmpty())
            continue;
        for (int row : p.lineRows)
            if (row >= ink.top() && row <= ink.bottom()) {
                bool crosses = false;
                for (int x = ink.left(); x <= ink.right() && !crosses; ++x)
                    crosses = p.own.pixel(x, row) != p.background;
                if (crosses)
                    problems << QStringLiteral("%1: the line at y %2 crosses %3 (ink %4..%5)")
                                    .arg(name)
                                    .arg(row)
                                    .arg(controlNameOf(control))
                                    .arg(ink.top())
                                    .arg(ink.bottom());
            }
        for (int column : p.lineColumns)
            if (column >= ink.left() && column <= ink.right()) {
                bool crosses = false;
                for (int y = ink.top(); y <= ink.bottom() && !crosses; ++y)
                    crosses = p.own.pixel(column, y) != p.background;
                if (crosses)
                    problems << QStringLiteral("%1: the line at x %2 crosses %3")
                                    .arg(name)
                                    .arg(column)
                                    .arg(controlNameOf(control));
            }
    }

    if (!captioned)
        return problems;
    if (p.captionInk.isEmpty())
        return problems << QStringLiteral("%1: no caption drawn").arg(name);
    // The top line runs through the caption's ink, from above its middle to below it, and
    // stops where the caption begins.
    if (!(p.captionInk.top() < top && top < p.captionInk.bottom()))
        problems << QStringLiteral("%1: the top line at y %2 does not run through the caption "
                                   "(ink from y %3 to %4)")
                        .arg(name)
                        .arg(top)
                        .arg(p.captionInk.top())
                        .arg(p.captionInk.bottom());
    // The line's colour where nothing else is drawn: three quarters along the row.
    const QRgb line = p.own.pixel(p.own.width() * 3 / 4, top);
    for (int x = p.captionInk.left(); x <= p.captionInk.right(); ++x) {
        if (p.own.pixel(x, top) == line) {
            problems << QStringLiteral("%1: the top line runs on under the caption at x %2")
                            .arg(name)
                            .arg(x);
            break;
        }
    }
    return problems;
}

} // namespace forms::testing
