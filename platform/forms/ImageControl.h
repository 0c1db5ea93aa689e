#pragma once
// Image control: shows a picture, at its own size (the control takes the picture's size) or
// stretched to the control when Stretch is set. Click is emitted on a left click.
#include <QImage>
#include <QWidget>

namespace forms {

class ImageControl : public QWidget {
    Q_OBJECT
public:
    explicit ImageControl(QWidget* parent = nullptr);

    const QImage& Picture() const { return m_picture; }
    void setPicture(const QImage& picture);
    void setStretch(bool stretch);

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage m_picture;
    bool m_stretch = false;
};

} // namespace forms
