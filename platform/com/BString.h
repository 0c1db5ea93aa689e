#pragma once
// Counted wide strings: UTF-16 text with its byte length stored just before the first character
// and a terminating zero after the last, handed across the object boundary as a plain pointer.
#include <QString>
#include <QStringView>
#include <cstdint>
#include <utility>

namespace com {

using BSTR = char16_t*;

// A new counted string holding a copy of text; free it with freeString.
BSTR allocString(QStringView text);
void freeString(BSTR s);
// Characters in s; a null string is empty.
uint32_t stringLength(const char16_t* s);

// Owns one counted string.
class BString {
public:
    BString() = default;
    explicit BString(QStringView text) : m_s(allocString(text)) {}
    static BString adopt(BSTR s) {
        BString b;
        b.m_s = s;
        return b;
    }
    BString(const BString& other) : m_s(other.m_s ? allocString(other.view()) : nullptr) {}
    BString(BString&& other) noexcept : m_s(std::exchange(other.m_s, nullptr)) {}
    BString& operator=(BString other) noexcept {
        std::swap(m_s, other.m_s);
        return *this;
    }
    ~BString() { freeString(m_s); }

    BSTR get() const { return m_s; }
    [[nodiscard]] BSTR detach() { return std::exchange(m_s, nullptr); }
    BSTR* put() {
        freeString(std::exchange(m_s, nullptr));
        return &m_s;
    }
    uint32_t length() const { return stringLength(m_s); }
    QStringView view() const { return QStringView(m_s, static_cast<qsizetype>(length())); }
    QString toQString() const { return view().toString(); }

private:
    BSTR m_s = nullptr;
};

} // namespace com
