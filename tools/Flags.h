// The three national flags, shared by the language buttons and the about box.
#pragma once

#include <QPainter>
#include <QRectF>

namespace art {

// In the order of the language offsets: 0 German, 1000 English, 2000 Spanish.
enum class Flag { German = 0, UnitedKingdom = 1, Spanish = 2 };

void paintFlag(QPainter& p, Flag flag, const QRectF& area);

} // namespace art
