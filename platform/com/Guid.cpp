/*
 * Converts identifiers between the braced 38-character text and their fields. parse skips the four
 * dashes at fixed places, turns the other 32 characters into 16 bytes in pairs, and packs the
 * first eight bytes big-endian into data1 to data3. toString writes the fields back as zero-padded
 * upper-case hex, so a parsed text comes back the same apart from letter case.
 */
#include "platform/com/Guid.h"

namespace com {

namespace {

// Gives the digit's value in either case, or -1 so parse rejects the whole text.
int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

std::optional<GUID> GUID::parse(QStringView text) {
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
    if (text.size() != 38 || text.front() != u'{' || text.back() != u'}')
        return std::nullopt;
    uint8_t bytes[16];
    int n = 0;
    // Positions 9, 14, 19 and 24 must be dashes, and pairs start at 1, 3, 5, 7, 10, 12, 15 and so
    // on, so n ends at exactly 16.
    for (qsizetype i = 1; i < 37;) {
        if (i == 9 || i == 14 || i == 19 || i == 24) {
            if (text[i] != u'-')
                return std::nullopt;
            ++i;
            continue;
        }
        const int hi = hexValue(text[i]);
        const int lo = hexValue(text[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        bytes[n++] = static_cast<uint8_t>(hi << 4 | lo);
        i += 2;
    }
    GUID g;
    // Packed big-endian, so "{01234567-..." gives data1 = 0x01234567.
    g.data1 =
        uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    g.data2 = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
    g.data3 = static_cast<uint16_t>(bytes[6] << 8 | bytes[7]);
    for (int i = 0; i < 8; ++i)
        g.data4[i] = bytes[8 + i];
    return g;
}

QString GUID::toString() const {
    auto hex = [](uint64_t v, int digits) {
        return QStringLiteral("%1").arg(v, digits, 16, QLatin1Char('0')).toUpper();
    };
    QString s = QStringLiteral("{") + hex(data1, 8) + u'-' + hex(data2, 4) + u'-' + hex(data3, 4) +
                u'-' + hex(data4[0], 2) + hex(data4[1], 2) + u'-';
    for (int i = 2; i < 8; ++i)
        s += hex(data4[i], 2);
    return s + u'}';
}

} // namespace com
