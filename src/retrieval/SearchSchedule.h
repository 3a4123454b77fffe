#pragma once

#include "retrieval/SearchRun.h"

#include <QObject>
#include <QTimer>

class Desktop;
class MessageTable;

// Who asked for a search run. A run asked for by a hand-off (a drop, a second start, the
// command-line argument, the torrent hand-off) reports its outcome in a balloon: nobody need be
// looking at the window.
enum class SearchTrigger {
    Button,      // the "Search Subtitles" button, or the add buttons through intake
    Timer,       // the periodic run
    HandOff,     // a path handed over from outside the window
    CommandLine, // tessmark-cli
};

// When search runs happen. The check timer starts the first run five minutes after start and
// one every fifteen minutes after each timed run; additions bring a run forward to a moment
// later. Runs never overlap: a timer tick during a run is skipped, and the timer keeps firing at
// its interval.
class SearchSchedule final : public QObject {
    Q_OBJECT
public:
    static constexpr int StartInterval = 300000;
    static constexpr int PeriodicInterval = 900000;
    // The moment between an addition and the run it asks for.
    static constexpr int SoonInterval = 200;

    SearchSchedule(SearchRun &run, Desktop &desktop, const MessageTable &messages,
                   QObject *parent = nullptr);

    // A run at once, unless one is in progress (then NothingDone). The timer is left as it is.
    RunOutcome runNow(SearchTrigger trigger);
    // A run a moment from now, replacing whatever the timer waited for.
    void runSoon(SearchTrigger trigger);
    // No timed run until runSoon asks for one: for a single run on demand.
    void stop();

    bool isArmed() const { return m_timer.isActive(); }
    int interval() const { return m_timer.interval(); }

private:
    void onCheckTimer();
    void arm(int milliseconds, SearchTrigger trigger);
    void reportByBalloon(RunOutcome outcome);

    SearchRun &m_run;
    Desktop &m_desktop;
    const MessageTable &m_messages;
    QTimer m_timer;
    // What the timer's next tick runs for.
    SearchTrigger m_armedFor = SearchTrigger::Timer;
};
