#pragma once
// The program's own pictures and icons, decoded from the data embedded in the program each time
// a form loads them.
#include <QIcon>
#include <QImage>
#include <QString>

namespace pictures {

// The picture of the given name; a null image when it is missing or cannot be decoded.
QImage load(const QString& name);
// Every image of an icon file (all sizes it holds); an empty icon when missing.
QIcon loadIcon(const QString& name);

} // namespace pictures
