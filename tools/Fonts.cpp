/*
 * Turns a Face into a QFont backed by a font file at a fixed path. familyOf registers the file
 * with QFontDatabase on first use and caches the family name per face. font then builds a bold,
 * unhinted, pixel-sized font of that family. A file that cannot be registered, or that yields no
 * family, raises std::runtime_error.
 */
#include "Fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

#include <stdexcept>

namespace art {

namespace {

QString fileOf(Face face) {
    switch (face) {
    case Face::Sans:
        return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    case Face::Serif:
        return "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";
    case Face::Classic:
        return "/usr/share/fonts/opentype/urw-base35/C059-Bold.otf";
    case Face::Grotesque:
        return "/usr/share/fonts/opentype/urw-base35/NimbusSans-Bold.otf";
    case Face::Geometric:
        return "/usr/share/fonts/opentype/urw-base35/URWGothic-Demi.otf";
    }
    return {};
}

QString familyOf(Face face) {
    // Keyed by the face's integer value. A failed load is never inserted, so each later call tries
    // the file again and throws again.
    static QHash<int, QString> loaded;
    const auto it = loaded.constFind(int(face));
    if (it != loaded.constEnd())
        return *it;
    const QString file = fileOf(face);
    const int id = QFontDatabase::addApplicationFont(file);
    const QStringList families =
        id < 0 ? QStringList{} : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        throw std::runtime_error("cannot load font " + file.toStdString());
    loaded.insert(int(face), families.first());
    return families.first();
}

} // namespace

QFont font(Face face, qreal pixelSize) {
    QFont f(familyOf(face));
    // Rounds half up and never goes below one pixel: 0.3 becomes 1, and 11.5 becomes 12.
    f.setPixelSize(qMax(1, int(pixelSize + 0.5)));
    f.setBold(true);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoFontMerging));
    return f;
}

} // namespace art
