#pragma once
// The system's requests to end the program (SIGTERM, SIGINT, SIGHUP) as events of the
// user-interface thread: a handler may then close the program the ordinary way, which a signal
// handler itself must not do.
#include <QObject>

class QSocketNotifier;

namespace sys {

// A write past the file-size limit (RLIMIT_FSIZE) then fails with EFBIG, which the program
// reports like a full disk, instead of ending the process with SIGXFSZ halfway through a file.
void failOversizedWrites();

class CloseSignals : public QObject {
    Q_OBJECT
public:
    // The one relay; the first call (on the user-interface thread, with the application
    // object in place) installs the handlers, so that the signals no longer end the process.
    static CloseSignals& instance();

signals:
    // Emitted on the user-interface thread for each signal received.
    void received(int signalNumber);

private:
    CloseSignals();
    void readPending();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace sys
