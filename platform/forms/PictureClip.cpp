#include "platform/forms/PictureClip.h"

#include "platform/runtime/RuntimeError.h"

namespace forms {

void PictureClip::setRows(int rows) {
    if (rows < 1)
        rt::raiseError(rt::err::InvalidPropertyValue);
    m_rows = rows;
}

void PictureClip::setCols(int cols) {
    if (cols < 1)
        rt::raiseError(rt::err::InvalidPropertyValue);
    m_cols = cols;
}

QImage PictureClip::GraphicCell(int index) const {
    if (m_rows < 1 || m_cols < 1 || index < 0 || index >= m_rows * m_cols)
        rt::raiseError(rt::err::InvalidPropertyValue);
    // Before the first sheet arrives the cells are empty pictures, which draw nothing.
    if (m_picture.isNull())
        return {};
    // Cells share the picture evenly; a remainder at the right or bottom edge belongs to no cell.
    const int cellWidth = m_picture.width() / m_cols;
    const int cellHeight = m_picture.height() / m_rows;
    return m_picture.copy(index % m_cols * cellWidth, index / m_cols * cellHeight, cellWidth,
                          cellHeight);
}

} // namespace forms
