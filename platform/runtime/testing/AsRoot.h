#pragma once
// Some cases need root (handing a file to another user). Without it such a case cannot run, and
// under scripts/test (which sets LORVEX_TEST_STRICT) that is a failure, never a quiet pass.
#include <gtest/gtest.h>

#include <QtGlobal>

#include <unistd.h>

namespace rt::testing {

// Whether the case that needs root can run; records a failure under scripts/test when it cannot.
inline bool canRunAsRoot(const char* what) {
    if (::geteuid() == 0)
        return true;
    if (qEnvironmentVariableIsSet("LORVEX_TEST_STRICT"))
        ADD_FAILURE() << what << ": needs root; run the tests as root";
    return false;
}

} // namespace rt::testing
