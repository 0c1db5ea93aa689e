/*
 * Turns the text form of a type library into a TypeLib and serves it as a dispatch object that
 * checks and converts arguments before calling a member. Parsing goes line by line: words splits
 * each line, the first non-empty line must be the header, the library line must come before any
 * other declaration, a method attaches to the last interface and a param to that interface's last
 * method. TypeInfo::Invoke reverses the caller's positional arguments, converts each to its
 * declared type and calls through the MemberCall. It clears the thread's error text before the
 * call and takes it after a failure to fill ExcepInfo.
 */
#include "platform/com/TypeLib.h"

#include "platform/com/Object.h"
#include "platform/com/Variant.h"

#include <limits>

namespace com {

// Linear search in declaration order. Duplicate ids are not rejected by parse, so the first member
// with the id wins.
const MemberDesc* InterfaceDesc::member(DISPID id) const {
    for (const MemberDesc& m : members)
        if (m.id == id)
            return &m;
    return nullptr;
}

// Case-insensitive, unlike TypeLib::interface and coclass, which need an exact match.
const MemberDesc* InterfaceDesc::member(QStringView name) const {
    for (const MemberDesc& m : members)
        if (name.compare(m.name, Qt::CaseInsensitive) == 0)
            return &m;
    return nullptr;
}

const InterfaceDesc* TypeLib::interface(QStringView name) const {
    for (const InterfaceDesc& i : interfaces)
        if (i.name == name)
            return &i;
    return nullptr;
}

const CoClassDesc* TypeLib::coclass(QStringView name) const {
    for (const CoClassDesc& c : coclasses)
        if (c.name == name)
            return &c;
    return nullptr;
}

namespace {

// Splits a line into words; "..." quotes a word that may hold blanks (\" and \\ inside).
std::optional<QStringList> words(const QString& line) {
    // An unquoted word runs to the next blank, so '#' or '"' after its first character stay in it.
    // Inside quotes, a backslash takes the next character as is. For example, a "b \"c\"" # x
    // gives a and b "c". A quote left open fails the whole line, and "" gives an empty word.
    QStringList out;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        if (line[i].isSpace()) {
            ++i;
            continue;
        }
        if (line[i] == u'#')
            break;
        QString word;
        if (line[i] == u'"') {
            ++i;
            bool closed = false;
            while (i < n) {
                if (line[i] == u'\\' && i + 1 < n) {
                    word += line[i + 1];
                    i += 2;
                } else if (line[i] == u'"') {
                    ++i;
                    closed = true;
                    break;
                } else {
                    word += line[i++];
                }
            }
            if (!closed)
                return std::nullopt;
        } else {
            while (i < n && !line[i].isSpace())
                word += line[i++];
        }
        out << word;
    }
    return out;
}

// Only these exact spellings are accepted; any other word is not a type.
std::optional<ValueType> valueType(const QString& word) {
    if (word == u"void")
        return ValueType::Void;
    if (word == u"int16")
        return ValueType::Int16;
    if (word == u"int32")
        return ValueType::Int32;
    if (word == u"bstr")
        return ValueType::Text;
    if (word == u"IDispatch")
        return ValueType::Dispatch;
    if (word == u"IPictureDisp")
        return ValueType::Picture;
    return std::nullopt;
}

// w[0] is "library". After the name, libid and version, the words must pair up as key and value,
// hence the even count. For example, library Foo <libid> 1.0 lcid 0x409 has 6 words and one pair.
// A repeated key keeps its last value, and a version such as 1.0.2 fails the split check.
bool parseLibrary(const QStringList& w, TypeLib& lib) {
    if (w.size() < 4 || (w.size() - 4) % 2 != 0)
        return false;
    lib.name = w[1];
    auto id = GUID::parse(w[2]);
    const QStringList version = w[3].split(u'.');
    if (!id || version.size() != 2)
        return false;
    lib.libid = *id;
    bool okMajor = false, okMinor = false;
    lib.major = version[0].toInt(&okMajor);
    lib.minor = version[1].toInt(&okMinor);
    if (!okMajor || !okMinor)
        return false;
    for (qsizetype i = 4; i < w.size(); i += 2) {
        if (w[i] == u"lcid") {
            bool ok = false;
            // Base 0 reads 0x409 as hexadecimal and 1033 as decimal.
            lib.lcid = w[i + 1].toUInt(&ok, 0);
            if (!ok)
                return false;
        } else if (w[i] == u"description") {
            lib.description = w[i + 1];
        } else if (w[i] == u"helpdir") {
            lib.helpDir = w[i + 1];
        } else {
            return false;
        }
    }
    // A quoted "" name parses as a word but is refused here.
    return !lib.name.isEmpty();
}

bool parseParam(const QStringList& w, ParamDesc& p) {
    // void is refused as a parameter type. The flags may come in any order, a repeated flag is
    // harmless, and any other word fails the line.
    if (w.size() < 3)
        return false;
    p.name = w[1];
    auto type = valueType(w[2]);
    if (!type || *type == ValueType::Void)
        return false;
    p.type = *type;
    for (qsizetype i = 3; i < w.size(); ++i) {
        if (w[i] == u"byref")
            p.byRef = true;
        else if (w[i] == u"in")
            p.in = true;
        else if (w[i] == u"out")
            p.out = true;
        else if (w[i] == u"optional")
            p.optional = true;
        else
            return false;
    }
    return true;
}

} // namespace

std::optional<TypeLib> TypeLib::parse(const QByteArray& text) {
    TypeLib lib;
    bool header = false;
    bool haveLibrary = false;
    // Lines are split on '\n' only. A '\r' that ends an unquoted line counts as a blank in words,
    // so it is skipped.
    const QStringList lines = QString::fromUtf8(text).split(u'\n');
    for (const QString& line : lines) {
        auto w = words(line);
        if (!w)
            return std::nullopt;
        if (w->isEmpty())
            continue;
        const QString& kind = w->front();
        if (!header) {
            // The header must be exactly the two words typelib 1.
            if (kind != u"typelib" || w->size() != 2 || (*w)[1] != u"1")
                return std::nullopt;
            header = true;
        } else if (kind == u"library") {
            if (haveLibrary || !parseLibrary(*w, lib))
                return std::nullopt;
            haveLibrary = true;
        } else if (!haveLibrary) {
            return std::nullopt;
        } else if (kind == u"importlib") {
            if (w->size() < 2)
                return std::nullopt;
            // The words after the library name are kept as its interface names; there may be none.
            lib.imports.emplace_back((*w)[1], w->mid(2));
        } else if (kind == u"interface") {
            if (w->size() < 3)
                return std::nullopt;
            auto iid = GUID::parse((*w)[2]);
            if (!iid)
                return std::nullopt;
            // The attribute words are kept unchecked.
            lib.interfaces.push_back(InterfaceDesc{(*w)[1], *iid, w->mid(3), {}});
        } else if (kind == u"method") {
            // The method needs exactly 5 words and belongs to the most recent interface.
            if (lib.interfaces.empty() || w->size() != 5 || (*w)[3] != u"returns")
                return std::nullopt;
            bool ok = false;
            const qulonglong id = (*w)[2].toULongLong(&ok, 0);
            auto returns = valueType((*w)[4]);
            // The bound is checked before narrowing to 32 bits, so a larger id fails instead of
            // wrapping.
            if (!ok || id > std::numeric_limits<uint32_t>::max() || !returns)
                return std::nullopt;
            MemberDesc m;
            m.name = (*w)[1];
            m.id = static_cast<DISPID>(static_cast<uint32_t>(id));
            m.returns = *returns;
            lib.interfaces.back().members.push_back(std::move(m));
        } else if (kind == u"param") {
            // A param before any method fails.
            if (lib.interfaces.empty() || lib.interfaces.back().members.empty())
                return std::nullopt;
            ParamDesc p;
            if (!parseParam(*w, p))
                return std::nullopt;
            lib.interfaces.back().members.back().params.push_back(std::move(p));
        } else if (kind == u"coclass") {
            if (w->size() < 5 || w->size() > 6 || (*w)[3] != u"default")
                return std::nullopt;
            auto clsid = GUID::parse((*w)[2]);
            // The default interface must already be declared above this line, because the lookup
            // only sees interfaces parsed so far.
            if (!clsid || !lib.interface((*w)[4]))
                return std::nullopt;
            bool creatable = false;
            if (w->size() == 6) {
                if ((*w)[5] != u"creatable")
                    return std::nullopt;
                creatable = true;
            }
            lib.coclasses.push_back(CoClassDesc{(*w)[1], *clsid, (*w)[4], creatable});
        } else {
            return std::nullopt;
        }
    }
    // Empty text, or a header alone, has no library and fails.
    if (!haveLibrary)
        return std::nullopt;
    return lib;
}

namespace {

// Shared by setErrorInfo, takeErrorInfo and Invoke, one text per thread.
thread_local QString t_errorInfo;

// The argument as the parameter declares it; nullopt when it cannot be converted.
std::optional<Variant> convert(const Variant& given, const ParamDesc& p, int32_t& temp) {
    switch (p.type) {
    case ValueType::Int16:
    case ValueType::Int32: {
        // A by-reference int32 argument passes through, so the member writes straight into the
        // caller's variable. An int16 by-reference parameter never passes through and always goes
        // through temp.
        if (p.byRef && p.type == ValueType::Int32 && given.type() == Variant::Type::Int32Ref) {
            if (!given.int32Ref())
                return std::nullopt;
            return given;
        }
        // Empty reads as 0 through toInt32. For example, 40000 given for an int16 parameter is out
        // of range and fails.
        if (!given.isInteger() && !given.isEmpty())
            return std::nullopt;
        const int32_t value = given.toInt32();
        if (p.type == ValueType::Int16 && (value < std::numeric_limits<int16_t>::min() ||
                                           value > std::numeric_limits<int16_t>::max()))
            return std::nullopt;
        if (p.byRef) {
            // The caller's value goes in a temporary: what the member writes back stays there.
            temp = value;
            // temp is this parameter's slot in Invoke's temps vector, which lives until the call
            // returns.
            return Variant::byRef(&temp);
        }
        return p.type == ValueType::Int16 ? Variant::fromInt16(static_cast<int16_t>(value))
                                          : Variant::fromInt32(value);
    }
    case ValueType::Text:
        // Empty becomes empty text.
        if (given.isText() || given.isEmpty())
            return Variant::fromText(given.toText());
        return std::nullopt;
    case ValueType::Dispatch:
    case ValueType::Picture:
        // The object passes unchanged for both object types; its interface is not checked here.
        if (given.isObject())
            return given;
        return std::nullopt;
    // parseParam refuses void parameters, so parsed descriptions do not reach this case.
    case ValueType::Void:
        break;
    }
    return std::nullopt;
}

// Holds its own copy of the interface description, so it does not depend on the TypeLib it was
// made from. Its destructor is private and reached only through Object.
class TypeInfo final : public Object<TypeInfo, ITypeInfo> {
public:
    explicit TypeInfo(InterfaceDesc desc) : m_desc(std::move(desc)) {}

    const InterfaceDesc& description() const override { return m_desc; }

    HRESULT GetIDsOfNames(const char16_t* const* names, uint32_t count, DISPID* ids) override {
        // The first name is the member; the rest are parameter names, mapped to their zero-based
        // declared positions. For example, Move, y with parameters x, y gives the member id and 1.
        // Unknown names get DISPID_UNKNOWN and the call reports DISP_E_UNKNOWNNAME, but known ids
        // are still filled in. With repeated parameter names, the last match wins.
        if (!names || !ids || count == 0)
            return E_POINTER;
        const MemberDesc* m = m_desc.member(QStringView(names[0]));
        ids[0] = m ? m->id : DISPID_UNKNOWN;
        HRESULT hr = m ? S_OK : DISP_E_UNKNOWNNAME;
        // Further names are parameter names: matched within the member.
        for (uint32_t i = 1; i < count; ++i) {
            ids[i] = DISPID_UNKNOWN;
            if (m)
                for (std::size_t k = 0; k < m->params.size(); ++k)
                    if (QStringView(names[i]).compare(m->params[k].name, Qt::CaseInsensitive) == 0)
                        ids[i] = static_cast<DISPID>(k);
            if (ids[i] == DISPID_UNKNOWN)
                hr = DISP_E_UNKNOWNNAME;
        }
        return hr;
    }

    HRESULT Invoke(const MemberCall& call, DISPID id, uint16_t flags, DispParams* params,
                   Variant* result, ExcepInfo* excepInfo, uint32_t* argErr) override {
        const MemberDesc* m = m_desc.member(id);
        // Only method calls and property gets are served; a property put is refused here.
        if (!m || !(flags & (DispatchMethod | DispatchPropertyGet)))
            return DISP_E_MEMBERNOTFOUND;
        const uint32_t given = params ? params->argCount : 0;
        // Named arguments are refused even though GetIDsOfNames resolves parameter names.
        if (params && params->namedArgCount != 0)
            return DISP_E_NONAMEDARGS;
        if (given > m->params.size())
            return DISP_E_BADPARAMCOUNT;
        if (given && !params->args)
            return E_POINTER;

        // temps is sized once, so the pointers that convert hands out to its slots stay valid
        // through the call.
        std::vector<Variant> args(m->params.size());
        std::vector<int32_t> temps(m->params.size());
        for (std::size_t i = 0; i < m->params.size(); ++i) {
            const ParamDesc& p = m->params[i];
            // Arguments arrive last-first. With 3 given, declared parameter 0 is args[2] and
            // parameter 2 is args[0]. Arguments beyond those given count as omitted.
            const Variant* arg = i < given ? &params->args[given - 1 - i] : nullptr;
            if (!arg || arg->isMissing()) {
                if (!p.optional)
                    return DISP_E_PARAMNOTOPTIONAL;
                args[i] = Variant::missing();
                continue;
            }
            auto converted = convert(*arg, p, temps[i]);
            if (!converted) {
                if (argErr)
                    *argErr = static_cast<uint32_t>(given - 1 - i);
                return DISP_E_TYPEMISMATCH;
            }
            args[i] = std::move(*converted);
        }

        Variant value;
        // Clears text left by an earlier failure on this thread, so it cannot be attached to this
        // call.
        takeErrorInfo();
        const HRESULT hr = call(*m, args.data(), &value);
        if (failed(hr)) {
            // The description is empty when the member did not call setErrorInfo. On failure,
            // result is left untouched.
            const QString description = takeErrorInfo();
            if (excepInfo) {
                excepInfo->scode = hr;
                excepInfo->description = BString(description);
                excepInfo->source = BString(m_desc.name);
            }
            return DISP_E_EXCEPTION;
        }
        // A null result discards the member's value.
        if (result)
            *result = std::move(value);
        return S_OK;
    }

private:
    friend Object;
    ~TypeInfo() = default;

    const InterfaceDesc m_desc;
};

} // namespace

Ptr<ITypeInfo> createTypeInfo(const TypeLib& lib, QStringView interfaceName) {
    const InterfaceDesc* desc = lib.interface(interfaceName);
    if (!desc)
        return {};
    // *desc is copied into the object, so it stays usable after lib is gone.
    return Ptr<ITypeInfo>::adopt(new TypeInfo(*desc));
}

void setErrorInfo(const QString& description) {
    t_errorInfo = description;
}

QString takeErrorInfo() {
    // Taking clears the text, so a second take returns empty.
    return std::exchange(t_errorInfo, QString());
}

} // namespace com
