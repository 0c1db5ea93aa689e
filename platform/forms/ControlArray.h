#pragma once
// A control array: controls of one kind and one name told apart by a 16-bit index. Indexes need
// not be contiguous; asking for a missing element raises 340.
#include "platform/runtime/RuntimeError.h"

#include <QString>
#include <cstdint>
#include <map>

namespace forms {

constexpr int32_t ControlArrayElementMissing = 340;

template <class T> class ControlArray {
public:
    void add(int16_t index, T* control) { m_elements[index] = control; }

    T& operator()(int32_t index) const {
        auto it = m_elements.find(index);
        if (it == m_elements.end())
            rt::raiseError(ControlArrayElementMissing,
                           QStringLiteral("Control array element '%1' doesn't exist").arg(index));
        return *it->second;
    }
    int Count() const { return static_cast<int>(m_elements.size()); }

private:
    std::map<int32_t, T*> m_elements;
};

} // namespace forms
