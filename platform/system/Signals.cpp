#include "platform/system/Signals.h"

#include <QMetaMethod>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace sys {

namespace {

// The signal handler only writes the signal's number into this pipe (self-pipe); the event loop
// reads it.
int g_pipe[2] = {-1, -1};

void onSignal(int signalNumber) {
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    (void)!::write(g_pipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

void failOversizedWrites() {
    ::signal(SIGXFSZ, SIG_IGN);
}

CloseSignals& CloseSignals::instance() {
    // Deliberately never deleted: the handlers stay installed until the process ends.
    static CloseSignals* relay = new CloseSignals;
    return *relay;
}

CloseSignals::CloseSignals() {
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // the signals then end the process as before
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { readPending(); });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signalNumber, &action, nullptr);
}

void CloseSignals::readPending() {
    unsigned char byte = 0;
    while (::read(g_pipe[0], &byte, 1) == 1) {
        if (!isSignalConnected(QMetaMethod::fromSignal(&CloseSignals::received))) {
            // Nobody left to close: the signal does what it did before.
            ::signal(byte, SIG_DFL);
            ::raise(byte);
            continue;
        }
        emit received(byte);
    }
}

} // namespace sys
