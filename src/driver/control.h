// The flags through which the program around the driver steers the worker, which it never calls into.
#pragma once

#include <atomic>
#include <cstdint>

namespace vok {

/// From `MarkWorkerStart` until the worker has done its very last thing: wait on this one.
inline std::atomic<bool> gWorkerRunning = false;
/// Asks the worker to write its save file and end. Cleared at the worker's start and at its end.
inline std::atomic<bool> gStopRequested = false;
/// Asks the next `CheckStopRequest` to look at the power status.
inline std::atomic<bool> gPowerCheckPending = false;
/// The worker is being stopped only to be started again.
inline std::atomic<bool> gRestartPending = false;
/// The program ends once the worker has ended, so that the advice at a stop is for the next start; the
/// Windows program goes on running, and its Test/Continue goes on with the work.
inline bool gEndsWithTheWork = false;
/// The notification-area icon should be there and is not.
inline std::atomic<bool> gTrayAddFailed = false;

enum : int {
  kNoBatteryStop = 0,
  kStoppedOnBattery = 1,
  kPowerChangedSinceStop = 999,  ///< set by the shell, which then starts the worker again
};
inline std::atomic<int> gBatteryStop = kNoBatteryStop;

/// Prepares the flags for a new worker. Call it before the thread is created, so that a second start sees
/// a worker and an early stop is not lost.
void MarkWorkerStart();

/// Whether the worker is to stop now, because it was asked to or because of the battery rule.
/// Unless a flag is set it makes no system call.
bool CheckStopRequest();

/// Sleeps for about `milliseconds`, and looks for a stop before each tenth of a second of it and at its end.
/// False if a stop is asked for.
bool PauseUnlessStopped(std::uint32_t milliseconds);

}  // namespace vok
