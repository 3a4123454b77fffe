#pragma once

#include <functional>

// The program runs on one thread. Long work (a folder scan, a network wait) lets the events that
// are pending run between its steps, so the windows stay responsive and timers keep firing.
// This is the only place that pumps events.
namespace Waiting {

// Runs the events that are pending now, then returns.
void letPendingEventsRun();

// Processes events until done() holds or the program is quitting. Returns done().
bool waitUntil(const std::function<bool()> &done);

// The process-wide quit flag. Once set, waits end, search runs stop and no new update fetch
// starts.
bool isQuitting();
void setQuitting(bool quitting);

} // namespace Waiting
