/*
 * Pumps Qt events for the whole program and keeps the quit flag in one file-local bool.
 */
#include "platform/Waiting.h"

#include <QCoreApplication>

namespace {

bool quittingFlag = false;

} // namespace

namespace Waiting {

void letPendingEventsRun() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool waitUntil(const std::function<bool()> &done) {
    // WaitForMoreEvents sleeps until an event arrives, so done() must turn true through an event.
    while (!done() && !quittingFlag)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

bool isQuitting() {
    return quittingFlag;
}

void setQuitting(bool quitting) {
    quittingFlag = quitting;
}

} // namespace Waiting
