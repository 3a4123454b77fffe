#pragma once

// The program runs on one thread. Long work (a folder scan, a network wait) lets the events that
// are pending run between its steps, so the windows stay responsive and timers keep firing.
namespace Waiting {

// Runs the events that are pending now, then returns.
void letPendingEventsRun();

} // namespace Waiting
