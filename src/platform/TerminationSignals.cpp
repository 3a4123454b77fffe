/*
 * Turns termination signals into the Qt signal received(): the handler writes the signal number as
 * one byte into one end of a socket pair, and a socket notifier on the other end reads those bytes
 * on the event loop. The pair is one process-wide array, which is why only one instance may exist
 * at a time.
 */
#include "platform/TerminationSignals.h"

#include "platform/PlatformLog.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr std::array HandledSignals{SIGTERM, SIGHUP, SIGINT};

// [0] is written by the handler, [1] read on the event loop.
std::array<int, 2> socketPair{-1, -1};

void writeSignalNumber(int signalNumber) {
    // errno is saved and restored because write may change it under the code the signal
    // interrupted.
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    // The socket does not block: when it is full, signals are already waiting to be read.
    [[maybe_unused]] const ssize_t written = ::write(socketPair[0], &byte, 1);
    errno = savedErrno;
}

void setHandler(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes interrupted slow system calls resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : HandledSignals)
        sigaction(signalNumber, &action, nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent) {
    // On failure no handler is installed and m_notifier stays null, which the destructor checks.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, socketPair.data()) !=
        0) {
        qCWarning(lcPlatform) << "no socket pair; termination signals end the program at once:"
                              << std::strerror(errno);
        return;
    }
    m_notifier = new QSocketNotifier(socketPair[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPending);
    setHandler(writeSignalNumber);
}

TerminationSignals::~TerminationSignals() {
    if (!m_notifier)
        return;
    // The default handlers return before the sockets close, so no handler writes to a closed
    // descriptor.
    setHandler(SIG_DFL);
    delete m_notifier;
    for (int &end : socketPair)
        ::close(std::exchange(end, -1));
}

void TerminationSignals::readPending() {
    unsigned char byte = 0;
    // Drains every waiting byte, one received() each; the non-blocking read returns -1 once the
    // socket is empty.
    while (::read(socketPair[1], &byte, 1) == 1)
        emit received(byte);
}
