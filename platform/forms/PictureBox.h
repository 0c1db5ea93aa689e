#pragma once
// Picture box: a control that keeps what is drawn on it (a backing image repainted on expose),
// measured in pixels. White background and light grey drawing colour unless set otherwise.
#include "platform/forms/Surface.h"

#include <QColor>
#include <QImage>
#include <QWidget>

namespace forms {

class PictureBox : public QWidget, public Surface {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    float ScaleWidth() override;  // inner width in pixels
    float ScaleHeight() override; // inner height in pixels
    void Line(float x1, float y1, float x2, float y2, QColor color) override;
    void PaintPicture(const QImage& picture, float x, float y, float width, float height) override;

    // Erases all drawing.
    void Cls();
    QColor BackColor() const { return m_backColor; }
    void setBackColor(QColor c);
    QColor ForeColor() const { return m_foreColor; }
    void setForeColor(QColor c) { m_foreColor = c; }
    // What the box shows now (for tests and screenshots).
    const QImage& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QImage m_image;
    QColor m_backColor{Qt::white};
    QColor m_foreColor{192, 192, 192};
};

} // namespace forms
