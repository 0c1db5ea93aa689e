/*
 * Holds what the library shares: a live counter and, built on first use, the embedded type library
 * with the type info of _clsPicture. typeLib and typeInfo return null when the type library cannot
 * be read.
 */
#include "plugin/Module.h"

#include "platform/com/Registry.h"
#include "plugin/_clsPicture.h"
#include "resources/plugin.h"

#include <optional>

namespace plugin {

namespace {

com::LiveCounter g_lives;

struct Library {
    std::optional<com::TypeLib> lib = com::typeLibOf(res::plugin());
    com::Ptr<com::ITypeInfo> info =
        lib ? com::createTypeInfo(*lib, u"_clsPicture") : com::Ptr<com::ITypeInfo>();
};

const Library& library() {
    // The function-local static builds the pair once, on the first call, even when several threads
    // call at once.
    static const Library l;
    return l;
}

} // namespace

com::LiveCounter& lives() {
    return g_lives;
}

const com::TypeLib* typeLib() {
    const Library& l = library();
    return l.lib ? &*l.lib : nullptr;
}

com::ITypeInfo* typeInfo() {
    return library().info.get();
}

const com::IID& _clsPicture::iid() {
    static const com::IID id = typeInfo() ? typeInfo()->description().iid : com::IID{};
    return id;
}

} // namespace plugin
