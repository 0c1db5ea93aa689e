#pragma once
// The registration helper's answer to one request (no Qt: the helper links none).

namespace sys {

enum RegistrationHelperAnswer : int {
    HelperExportSucceeded = 0, // the export returned a success code
    HelperExportFailed = 1,    // it returned a failure code
    HelperWrongUse = 2,        // not a registration export
    HelperCannotLoad = 3,      // no full path, no regular file, or the loader refused it
    HelperNoExport = 4,        // the library lacks the export
};

} // namespace sys
