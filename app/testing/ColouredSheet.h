#pragma once
// A currency sheet for tests: 10 x 2 cells of 8 x 8 pixels, each cell one colour of its own, so a
// drawn or printed cell tells which it was.
#include <QColor>
#include <QImage>
#include <QPainter>

namespace apptest {

inline QColor cellColour(int row, int col) {
    return QColor(20 + row * 20, col ? 200 : 40, 90);
}

inline QImage colouredSheet() {
    QImage sheet(16, 80, QImage::Format_RGB32);
    QPainter p(&sheet);
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 2; ++col)
            p.fillRect(col * 8, row * 8, 8, 8, cellColour(row, col));
    return sheet;
}

} // namespace apptest
