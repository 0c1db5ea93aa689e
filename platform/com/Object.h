#pragma once
// The one implementation of IUnknown: a class Self implements Interface by deriving from
// Object<Self, Interface, Also...>, which keeps the reference count and answers QueryInterface
// for IUnknown, Interface and each interface in Also (the ones Interface derives from, such as
// IDispatch). Objects start with one reference, owned by whoever created them, and delete
// themselves at the last Release.
#include "platform/com/Unknown.h"

#include <atomic>
#include <cstdint>
#include <type_traits>

namespace com {

template <class Self, class Interface, class... Also> class Object : public Interface {
    static_assert(std::is_base_of_v<IUnknown, Interface>, "Interface is an object-model interface");
    static_assert((std::is_base_of_v<Also, Interface> && ...),
                  "each of Also is an interface that Interface derives from");
    static_assert(!std::is_destructible_v<Interface> && (!std::is_destructible_v<Also> && ...),
                  "an interface's destructor is protected: nothing deletes an object through it");
    static_assert(!std::has_virtual_destructor_v<Interface>,
                  "a virtual destructor would take slots of the interface's table");

public:
    HRESULT QueryInterface(const IID& iid, void** object) final {
        if (!object)
            return E_POINTER;
        if (iid == IUnknown::iid() || iid == Interface::iid() || ((iid == Also::iid()) || ...)) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() final { return m_refs.fetch_add(1, std::memory_order_relaxed) + 1; }
    uint32_t Release() final {
        static_assert(std::is_base_of_v<Object, Self> && std::is_final_v<Self>,
                      "Self is the final class that derives from Object<Self, ...>");
        const uint32_t left = m_refs.fetch_sub(1, std::memory_order_acq_rel) - 1;
        // Interfaces have no virtual destructor (it would take slots of their tables): the
        // object is deleted as what it is.
        if (left == 0)
            delete static_cast<Self*>(this);
        return left;
    }

protected:
    Object() = default;
    ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

private:
    std::atomic<uint32_t> m_refs{1};
};

} // namespace com
