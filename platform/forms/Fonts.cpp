/*
 * Builds the form font from a ranked family list with a sans-serif style hint, so Qt can fall back
 * to another sans face when none of the families is installed. Tooltips get this font at 8.25
 * points.
 */
#include "platform/forms/Fonts.h"

#include <QStringList>
#include <QToolTip>

namespace forms {

QFont formFont(double points, bool bold, bool italic) {
    QFont font;
    // Metric-compatible faces of one design, in order of preference.
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                      QStringLiteral("Arial"), QStringLiteral("Nimbus Sans"),
                      QStringLiteral("Helvetica")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

void useFormFontForTooltips() {
    QToolTip::setFont(formFont(8.25));
}

} // namespace forms
