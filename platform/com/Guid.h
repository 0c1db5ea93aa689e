#pragma once
// 128-bit identifiers of libraries, classes and interfaces, written as
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
#include <QString>
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace com {

struct GUID {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};

    friend bool operator==(const GUID&, const GUID&) = default;
    bool isNull() const { return *this == GUID{}; }

    // Accepts the braced form only (hex digits in either case); anything else gives nullopt.
    static std::optional<GUID> parse(QStringView text);
    // Braced, upper case.
    QString toString() const;
};

using IID = GUID;
using CLSID = GUID;

} // namespace com
