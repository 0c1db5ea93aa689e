/*
 * Allocates, frees and measures counted UTF-16 strings: the pointer that is handed out points just
 * past a 32-bit byte count, so freeString and stringLength step four bytes back to reach the block
 * and the count.
 */
#include "platform/com/BString.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace com {

// Layout: uint32 byte length, the characters, a terminating zero character.
BSTR allocString(QStringView text) {
    const auto chars = static_cast<std::size_t>(text.size());
    auto* block =
        static_cast<unsigned char*>(std::malloc(sizeof(uint32_t) + (chars + 1) * sizeof(char16_t)));
    if (!block)
        throw std::bad_alloc();
    // A byte count, not a character count: "abc" stores 6, and stringLength divides by two to
    // return 3.
    const auto bytes = static_cast<uint32_t>(chars * sizeof(char16_t));
    std::memcpy(block, &bytes, sizeof bytes);
    auto* s = reinterpret_cast<char16_t*>(block + sizeof(uint32_t));
    if (chars)
        std::memcpy(s, text.utf16(), chars * sizeof(char16_t));
    // The terminator is written even for empty text, which gets a six-byte block.
    s[chars] = u'\0';
    return s;
}

void freeString(BSTR s) {
    if (s)
        std::free(reinterpret_cast<unsigned char*>(s) - sizeof(uint32_t));
}

uint32_t stringLength(const char16_t* s) {
    if (!s)
        return 0;
    uint32_t bytes;
    std::memcpy(&bytes, reinterpret_cast<const unsigned char*>(s) - sizeof(uint32_t), sizeof bytes);
    return bytes / sizeof(char16_t);
}

} // namespace com
