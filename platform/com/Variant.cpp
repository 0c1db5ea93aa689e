/*
 * Builds variants through named constructors that each set the type tag and one payload field, and
 * reads them back with conversions. A conversion the value's kind does not allow raises the
 * runtime TypeMismatch error instead of returning a default. Missing and Object values convert to
 * neither text nor integer.
 */
#include "platform/com/Variant.h"

#include "platform/runtime/RuntimeError.h"

#include <utility>

namespace com {

Variant Variant::missing() {
    Variant v;
    v.m_type = Type::Missing;
    return v;
}

Variant Variant::fromInt16(int16_t value) {
    Variant v;
    v.m_type = Type::Int16;
    v.m_int = value;
    return v;
}

Variant Variant::fromInt32(int32_t value) {
    Variant v;
    v.m_type = Type::Int32;
    v.m_int = value;
    return v;
}

// Only the address is stored: the variable must outlive the variant, and reads see its current
// value.
Variant Variant::byRef(int32_t* variable) {
    Variant v;
    v.m_type = Type::Int32Ref;
    v.m_ref = variable;
    return v;
}

Variant Variant::fromText(const QString& text) {
    return fromText(BString(text));
}

Variant Variant::fromText(BString text) {
    Variant v;
    v.m_type = Type::Text;
    v.m_text = std::move(text);
    return v;
}

Variant Variant::fromObject(Ptr<IDispatch> object) {
    Variant v;
    v.m_type = Type::Object;
    v.m_object = std::move(object);
    return v;
}

// Numbers become decimal text, so an int16 of -5 gives "-5". Empty gives a null string.
QString Variant::toText() const {
    switch (m_type) {
    case Type::Empty:
        return QString();
    case Type::Text:
        return m_text.toQString();
    case Type::Int16:
    case Type::Int32:
    case Type::Int32Ref:
        return QString::number(toInt32());
    case Type::Missing:
    case Type::Object:
        break;
    }
    rt::raiseError(rt::err::TypeMismatch);
}

// Empty reads as 0, which convert relies on for omitted integer arguments. A null reference raises
// the error.
int32_t Variant::toInt32() const {
    switch (m_type) {
    case Type::Int16:
    case Type::Int32:
        return m_int;
    case Type::Int32Ref:
        if (m_ref)
            return *m_ref;
        break;
    case Type::Empty:
        return 0;
    case Type::Missing:
    case Type::Text:
    case Type::Object:
        break;
    }
    rt::raiseError(rt::err::TypeMismatch);
}

Ptr<IDispatch> Variant::toObject() const {
    if (m_type != Type::Object)
        rt::raiseError(rt::err::TypeMismatch);
    return m_object;
}

// Empty equals only empty text. Any other non-text kind raises the error rather than comparing
// unequal.
bool Variant::equalsText(const QString& text) const {
    if (m_type == Type::Empty)
        return text.isEmpty();
    if (m_type != Type::Text)
        rt::raiseError(rt::err::TypeMismatch);
    return m_text.view() == text;
}

} // namespace com
