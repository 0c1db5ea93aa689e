#pragma once
// Type libraries: the description of a library's classes and interfaces that each server carries
// as resource "TYPELIB" #1. Self-registration reads it, and so does the standard dispatch that
// turns calls by name into calls of the interface's members.
//
// The text form, one declaration per line ('#' starts a comment, "..." quotes a word):
//   typelib 1
//   library <name> <libid> <major>.<minor> lcid <n> description "<text>" helpdir "<folder>"
//   importlib <library> <interface> ...
//   interface <name> <iid> <attribute> ...            (dual hidden nonextensible oleautomation)
//   method <name> <member id> returns <type>          (belongs to the interface above)
//   param <name> <type> [byref] [in] [out] [optional] (belongs to the method above)
//   coclass <name> <clsid> default <interface> [creatable]
// Types: void, int16, int32, bstr, IDispatch, IPictureDisp.
#include "platform/com/Dispatch.h"
#include "platform/com/Guid.h"
#include "platform/com/Ptr.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace com {

enum class ValueType { Void, Int16, Int32, Text, Dispatch, Picture };

struct ParamDesc {
    QString name;
    ValueType type = ValueType::Int32;
    bool byRef = false;
    bool in = false;
    bool out = false;
    bool optional = false;
};

struct MemberDesc {
    QString name;
    DISPID id = 0;
    ValueType returns = ValueType::Void;
    std::vector<ParamDesc> params;
};

struct InterfaceDesc {
    QString name;
    IID iid;
    QStringList attributes;
    std::vector<MemberDesc> members;

    const MemberDesc* member(DISPID id) const;
    const MemberDesc* member(QStringView name) const; // without regard to case
};

struct CoClassDesc {
    QString name;
    CLSID clsid;
    QString defaultInterface;
    bool creatable = false;
};

struct TypeLib {
    QString name;
    GUID libid;
    int major = 0;
    int minor = 0;
    LCID lcid = 0;
    QString description;
    QString helpDir;
    std::vector<std::pair<QString, QStringList>> imports;
    std::vector<InterfaceDesc> interfaces;
    std::vector<CoClassDesc> coclasses;

    // nullopt for text that is not a well-formed type library.
    static std::optional<TypeLib> parse(const QByteArray& text);

    const InterfaceDesc* interface(QStringView name) const;
    const CoClassDesc* coclass(QStringView name) const;
};

// Calls one member of the object with the arguments already converted to the declared types, in
// declared order: a by-reference int32 parameter arrives as Variant::byRef, an omitted optional
// one as Variant::missing().
using MemberCall = std::function<HRESULT(const MemberDesc& member, Variant* args, Variant* result)>;

// The description of one interface, shared by reference; also the standard dispatch over it.
struct ITypeInfo : IUnknown {
    static const IID& iid();

    virtual const InterfaceDesc& description() const = 0;
    virtual HRESULT GetIDsOfNames(const char16_t* const* names, uint32_t count, DISPID* ids) = 0;
    // Checks and converts the arguments as the member declares them, then calls it. A member's
    // failure comes back as DISP_E_EXCEPTION with its result code and the description set by
    // setErrorInfo.
    virtual HRESULT Invoke(const MemberCall& call, DISPID member, uint16_t flags,
                           DispParams* params, Variant* result, ExcepInfo* excepInfo,
                           uint32_t* argErr) = 0;

protected:
    ~ITypeInfo() = default;
};

// A type-info object for one interface of lib; empty when lib has no such interface.
Ptr<ITypeInfo> createTypeInfo(const TypeLib& lib, QStringView interfaceName);

// The description of the failure a member is about to return, for the dispatch to report
// (kept per thread until taken).
void setErrorInfo(const QString& description);
QString takeErrorInfo();

} // namespace com
