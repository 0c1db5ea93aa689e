#pragma once
// The registration helper's exit status (no Qt: the helper links none).

namespace sys {

enum RegistrationHelperExit : int {
    HelperExportSucceeded = 0, // the export returned a success code
    HelperExportFailed = 1,    // it returned a failure code
    HelperWrongUse = 2,        // wrong arguments, or the host has gone
    HelperCannotLoad = 3,      // no full path, no regular file, or the loader refused it
    HelperNoExport = 4,        // the library lacks the export
};

} // namespace sys
