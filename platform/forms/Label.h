#pragma once
// Label of the classic forms. With word wrap on, a line breaks after a blank or a path
// separator ("/"), so that a path breaks between its folders, and a word longer than a whole line
// is broken where the line ends instead of being cut off at the edge.
#include <QLabel>
#include <QStringList>

namespace forms {

class Label : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // The lines the text takes in its box (one line when word wrap is off).
    QStringList wrappedLines() const;

    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool drawsItself() const;
};

} // namespace forms
