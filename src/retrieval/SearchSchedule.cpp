/*
 * Decides when search runs start, using one repeating QTimer. Construction arms it for the first
 * run; each tick runs once and re-arms for the periodic interval, and runSoon re-arms with the
 * short interval. m_armedFor keeps which trigger the pending tick serves, so that a run a hand-off
 * asked for reports its outcome in a balloon.
 */
#include "retrieval/SearchSchedule.h"

#include "platform/Desktop.h"
#include "platform/Waiting.h"
#include "settings/MessageTable.h"

SearchSchedule::SearchSchedule(SearchRun &run, Desktop &desktop, const MessageTable &messages,
                               QObject *parent)
    : QObject(parent)
    , m_run(run)
    , m_desktop(desktop)
    , m_messages(messages) {
    connect(&m_timer, &QTimer::timeout, this, &SearchSchedule::onCheckTimer);
    // The first run comes StartInterval after construction and counts as timed.
    arm(StartInterval, SearchTrigger::Timer);
}

RunOutcome SearchSchedule::runNow(SearchTrigger trigger) {
    if (m_run.isRunning())
        return RunOutcome::NothingDone;
    const RunOutcome outcome = m_run.run();
    // A hand-off that arrives while the run goes on is not part of it, but hears its outcome.
    if (!Waiting::isQuitting() &&
        (trigger == SearchTrigger::HandOff || m_armedFor == SearchTrigger::HandOff))
        reportByBalloon(outcome);
    return outcome;
}

void SearchSchedule::runSoon(SearchTrigger trigger) {
    arm(SoonInterval, trigger);
}

void SearchSchedule::stop() {
    m_timer.stop();
}

void SearchSchedule::onCheckTimer() {
    // The timer stays active, so a tick skipped during a run is retried one interval later: after
    // runSoon, every 200 ms until the run ends.
    if (m_run.isRunning())
        return;
    m_timer.stop();
    // The trigger is read before arm resets it to Timer.
    runNow(m_armedFor);
    // Movies added during a timed run wait for the next periodic one.
    arm(PeriodicInterval, SearchTrigger::Timer);
}

void SearchSchedule::arm(int milliseconds, SearchTrigger trigger) {
    m_timer.stop();
    m_timer.setInterval(milliseconds);
    m_armedFor = trigger;
    m_timer.start();
}

void SearchSchedule::reportByBalloon(RunOutcome outcome) {
    // NothingDone and Placed show no balloon.
    if (outcome == RunOutcome::NoConnection)
        m_desktop.showBalloon(Desktop::balloonTitle(),
                              m_messages.message(MessageKey::ConnectionError),
                              Desktop::BalloonIcon::Error, Desktop::BalloonMilliseconds);
    else if (outcome == RunOutcome::NotFound)
        m_desktop.showBalloon(Desktop::balloonTitle(), m_messages.message(MessageKey::NotFound),
                              Desktop::BalloonIcon::Information, Desktop::BalloonMilliseconds);
}
