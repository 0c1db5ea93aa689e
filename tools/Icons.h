// The program's icons: window emblem, tool buttons and the error dialog's warning sign.
#pragma once

#include "Flags.h"
#include "IcoEncoder.h"

#include <QList>

namespace art {

// Each list holds the pictures of one icon file, largest first.
QList<IconPicture> programIcon();       // 32 x 32, 256 colours
QList<IconPicture> printIcon();         // 32 x 32, 256 colours
QList<IconPicture> exitIcon();          // 32 x 32, 16 colours
QList<IconPicture> helpIcon();          // 32 x 32 and 16 x 16, 16 colours
QList<IconPicture> flagIcon(Flag flag); // 32 x 32 and 16 x 16, 16 colours
QList<IconPicture> warningIcon();       // 50 x 50, 256 colours

// The colour a drawn icon pixel ends up with: its palette colour, or transparent.
QImage iconAsDrawn(const IconPicture& picture);

// The program's emblem in true colour with soft edges, `size` pixels square, for the desktop's
// icon theme where the 32-pixel icon would be scaled up.
QImage programIconLarge(int size);

// Shared with the about box: the program's emblem (a bank note behind a coin) in `area`.
void paintEmblem(QPainter& p, const QRectF& area);

} // namespace art
