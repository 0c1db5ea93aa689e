#pragma once
// Frame of the classic forms: a container with an etched border and an optional caption. The
// border's top line runs at half the caption font's height below the frame's top, the caption
// sits on that line over the frame's back colour, and the controls inside keep their places
// relative to the frame's top left corner.
#include <QColor>
#include <QString>
#include <QWidget>

namespace forms {

class Frame : public QWidget {
    Q_OBJECT
public:
    // The caption's distance from the frame's left edge: eight pixels (120 twips), in line with
    // the controls a frame usually holds.
    static constexpr int CaptionIndent = 8;

    explicit Frame(QWidget* parent = nullptr);
    Frame(const QString& caption, QWidget* parent);

    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    // The caption's colour.
    QColor ForeColor() const { return m_foreColor; }
    void setForeColor(QColor color);
    void setBackColor(QColor color);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_caption;
    QColor m_foreColor;
};

} // namespace forms
