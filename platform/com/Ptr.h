#pragma once
// Holds one reference to an object: AddRef on taking a reference, Release when it lets go.
// Application code holds objects only through this type.
#include "platform/com/Unknown.h"

#include <concepts>
#include <cstddef>
#include <utility>

namespace com {

template <class T> class Ptr {
public:
    Ptr() = default;
    Ptr(std::nullptr_t) {}
    // Takes a reference of its own.
    explicit Ptr(T* object) : m_object(object) {
        if (m_object)
            m_object->AddRef();
    }
    // Takes over a reference that the caller already holds (an out parameter, a new object).
    static Ptr adopt(T* object) {
        Ptr p;
        p.m_object = object;
        return p;
    }

    Ptr(const Ptr& other) : Ptr(other.m_object) {}
    Ptr(Ptr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    template <class U>
    requires std::convertible_to<U*, T*> Ptr(const Ptr<U>& other)
        : Ptr(static_cast<T*>(other.get())) {}
    template <class U>
    requires std::convertible_to<U*, T*> Ptr(Ptr<U>&& other)
    noexcept : m_object(other.detach()) {}
    ~Ptr() { reset(); }

    Ptr& operator=(const Ptr& other) {
        Ptr(other).swap(*this);
        return *this;
    }
    Ptr& operator=(Ptr&& other) noexcept {
        Ptr(std::move(other)).swap(*this);
        return *this;
    }
    Ptr& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    void reset() {
        if (T* old = std::exchange(m_object, nullptr))
            old->Release();
    }
    // Hands the reference to the caller.
    [[nodiscard]] T* detach() { return std::exchange(m_object, nullptr); }
    // For an out parameter that returns a new reference: lets go of the current one first.
    T** put() {
        reset();
        return &m_object;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }
    void swap(Ptr& other) noexcept { std::swap(m_object, other.m_object); }

    // The object's interface U, or empty when it has none.
    template <class U> Ptr<U> query() const {
        Ptr<U> result;
        if (m_object)
            m_object->QueryInterface(iidOf<U>(), result.putVoid());
        return result;
    }

    friend bool operator==(const Ptr& a, const Ptr& b) { return a.m_object == b.m_object; }
    friend bool operator==(const Ptr& a, std::nullptr_t) { return a.m_object == nullptr; }

private:
    T* m_object = nullptr;
};

} // namespace com
