#pragma once
// The value that late-bound calls pass and return: empty, a missing optional argument, a 16- or
// 32-bit integer, a 32-bit integer by reference, text, or an object.
#include "platform/com/BString.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Ptr.h"

#include <QString>
#include <cstdint>

namespace com {

class Variant {
public:
    enum class Type { Empty, Missing, Int16, Int32, Int32Ref, Text, Object };

    Variant() = default;
    static Variant missing();
    static Variant fromInt16(int16_t value);
    static Variant fromInt32(int32_t value);
    // Refers to the caller's variable: a member may write through it.
    static Variant byRef(int32_t* variable);
    static Variant fromText(const QString& text);
    static Variant fromText(BString text);
    static Variant fromObject(Ptr<IDispatch> object);

    Type type() const { return m_type; }
    bool isEmpty() const { return m_type == Type::Empty; }
    bool isMissing() const { return m_type == Type::Missing; }
    bool isText() const { return m_type == Type::Text; }
    bool isObject() const { return m_type == Type::Object; }
    bool isInteger() const {
        return m_type == Type::Int16 || m_type == Type::Int32 || m_type == Type::Int32Ref;
    }

    // Conversions raise run-time error 13 when the value has no such form.
    QString toText() const;
    int32_t toInt32() const;
    Ptr<IDispatch> toObject() const;
    // The referenced variable of an Int32Ref value, else null.
    int32_t* int32Ref() const { return m_type == Type::Int32Ref ? m_ref : nullptr; }
    const BString& bstr() const { return m_text; }

    // Compares as text, case-sensitively; empty counts as "". Raises 13 for a value that is
    // no text (integers and objects).
    bool equalsText(const QString& text) const;
    friend bool operator==(const Variant& v, const QString& text) { return v.equalsText(text); }

private:
    Type m_type = Type::Empty;
    int32_t m_int = 0;
    int32_t* m_ref = nullptr;
    BString m_text;
    Ptr<IDispatch> m_object;
};

} // namespace com
