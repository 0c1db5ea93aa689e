#pragma once
// Picture clip: holds one whole picture and hands out the cells of a grid of rows x columns,
// counted from 0 row by row (cell k is row k / Cols, column k % Cols).
#include <QImage>

namespace forms {

class PictureClip {
public:
    PictureClip(int rows = 1, int cols = 1) : m_rows(rows), m_cols(cols) {}

    int Rows() const { return m_rows; }
    int Cols() const { return m_cols; }
    void setRows(int rows);
    void setCols(int cols);

    // The whole picture; kept until the next assignment.
    void setPicture(const QImage& picture) { m_picture = picture; }
    const QImage& Picture() const { return m_picture; }

    // The picture of cell index (an empty picture while the clip holds none); an index outside
    // the grid raises 380.
    QImage GraphicCell(int index) const;

private:
    int m_rows;
    int m_cols;
    QImage m_picture;
};

} // namespace forms
