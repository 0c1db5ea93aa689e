#pragma once
// Shape: a rectangle filled with one colour, without border. It lies under the windowed controls
// and takes no mouse input.
#include <QColor>
#include <QWidget>

namespace forms {

class Shape : public QWidget {
    Q_OBJECT
public:
    explicit Shape(QWidget* parent = nullptr);

    void setFillColor(QColor color);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_fillColor{Qt::black};
};

} // namespace forms
