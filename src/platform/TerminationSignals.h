#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGHUP and SIGINT end a process on the spot, which would lose whatever the program
// has not saved yet. While an instance lives, they arrive instead as the Qt signal received() on
// the event loop, where the program can save and end in order. The handler only writes the
// signal's number into a socket pair, the one thing that is safe inside a signal handler.
// One instance at a time.
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

signals:
    void received(int signalNumber);

private:
    void readPending();

    QSocketNotifier *m_notifier = nullptr;
};
