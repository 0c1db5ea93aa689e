#pragma once
// The registration helper's protocol (no Qt: the helper links none). Every message is a frame:
// a header, then `length` bytes. A request carries the export's name and the library's path, each
// ended by a NUL; the helper answers each request with two frames of the request's sequence
// number: one without bytes when it takes the request, then one byte, the outcome.
#include <cstdint>

namespace sys {

struct RegistrationFrame {
    uint32_t sequence;
    uint32_t length;
};

// The longest request the helper reads: an export's name and a path.
inline constexpr uint32_t kMaxRegistrationRequest = 8192;

enum RegistrationHelperAnswer : int {
    HelperExportSucceeded = 0, // the export returned a success code
    HelperExportFailed = 1,    // it returned a failure code
    HelperWrongUse = 2,        // not a registration export
    HelperCannotLoad = 3,      // no full path, no regular file, or the loader refused it
    HelperNoExport = 4,        // the library lacks the export
};

} // namespace sys
