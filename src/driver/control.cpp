#include "driver/control.h"

#include "driver/run_settings.h"
#include "driver/screen.h"
#include "platform/clock.h"
#include "platform/power.h"

namespace vok {
namespace {

bool BatteryForbidsWork() {
  // Cleared before the look, so that a change of power during the look is not missed.
  gPowerCheckPending = false;
  if (gRunOnBattery || !IsOnBattery()) {
    gBatteryStop = kNoBatteryStop;
    return false;
  }
  gPowerCheckPending = true;
  if (gBatteryStop == kNoBatteryStop) {
    PrintToScreen("Processing stopped while on battery power.\n");
    gBatteryStop = kStoppedOnBattery;
  }
  return true;
}

}  // namespace

void MarkWorkerStart() {
  gStopRequested = false;
  gPowerCheckPending = true;
  // A start that only a change of power caused does not repeat the battery message.
  gBatteryStop = gBatteryStop == kPowerChangedSinceStop ? kStoppedOnBattery : kNoBatteryStop;
  gWorkerRunning = true;
}

bool CheckStopRequest() {
  if (gTrayAddFailed) AddTrayIconAgain();
  return (gPowerCheckPending && BatteryForbidsWork()) || gStopRequested;
}

bool PauseUnlessStopped(std::uint32_t milliseconds) {
  constexpr std::uint32_t kStepMs = 100;
  for (std::uint32_t waited = 0; waited < milliseconds; waited += kStepMs) {
    if (CheckStopRequest()) return false;
    SleepMilliseconds(kStepMs);
  }
  return !CheckStopRequest();
}

}  // namespace vok
