#pragma once
// What the program asks the CUPS scheduler itself, beyond what Qt PrintSupport tells: which
// printer is the user's default now, whether a printer is still set up, and what the scheduler
// answered to the last request of this thread (Qt hands a job to CUPS without looking at the
// answer).
#include <QString>

namespace forms::cups {

// The user's current default printer as Qt names it ("queue" or "queue/instance"), resolved
// the way Qt resolves it (environment, ~/.cups/lpoptions, the scheduler's default); "" when
// there is none or it is no longer set up.
QString defaultPrinter();

// Whether the scheduler knows the printer ("queue" or "queue/instance"). Asking also sets this
// thread's last answer.
bool printerExists(const QString& printer);

// The scheduler's answer to this thread's last request: "" when it was a success, else CUPS's
// own description of the error.
QString lastError();

} // namespace forms::cups
