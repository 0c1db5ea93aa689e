// The bank-note sheets of the three currencies: ten values, front and back, in one picture.
#pragma once

#include <QImage>
#include <QString>

namespace art {

constexpr int kCurrencyCount = 3;
constexpr int kSheetRows = 10;
constexpr int kSheetColumns = 2;
constexpr int kCellWidth = 450;
constexpr int kCellHeight = 232;

// The currency's name as printed on its notes ("Brindel", "Scalu", "Pimbo").
QString currencyName(int currency);

// 900 x 2320: row r holds value r + 1 of 1, 2, 5 ... 1000; column 0 the front, 1 the back.
QImage drawSheet(int currency);

} // namespace art
