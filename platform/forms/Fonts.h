#pragma once
// The forms' text font. The twips layouts were made for the classic 8-point dialog font, whose
// widths Arial's metrics match; a free face with those metrics is asked for first, then any
// sans face, so the program still shows its texts where none of them is installed.
#include <QFont>

namespace forms {

QFont formFont(double points, bool bold = false, bool italic = false);

// Tooltips are windows of the toolkit's own and do not take their control's font: from this call
// on they show in the forms' font at the dialog size.
void useFormFontForTooltips();

} // namespace forms
