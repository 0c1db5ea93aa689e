// The paletted bitmaps of the main window and the about box.
#pragma once

#include "Flags.h"

#include <QImage>

namespace art {

// 400 x 400, 16 colours: a quiet dark-red quilt that tiles without seams.
QImage backgroundTile();

// 356 x 330, 256 colours: the about box, light where its labels are drawn.
QImage aboutPicture();

// 32 x 20 with a bevelled edge; 16 colours for German and English, 256 for Spanish.
QImage languageFlag(Flag flag);

} // namespace art
