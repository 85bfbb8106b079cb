// Starts and stops the worker. The window's thread never calls into it and never blocks on it: the worker's
// screen lines and title changes wait for this thread, so every wait here goes on serving messages.
#include "app/application.h"
#include "app/document.h"
#include "app/main_frame.h"
#include "driver/control.h"
#include "driver/priority.h"
#include "driver/run_settings.h"
#include "driver/settings.h"
#include "driver/worker.h"
#include "framework/thread.h"

namespace vok {

std::atomic<bool> gExiting = false;

namespace {

constexpr DWORD kRestartPollMs = 100;
constexpr DWORD kExitPollMs = 50;

void StartWorker() {
  // A start can arrive among the messages that are served during a wait for the last worker's end.
  if (gWorkerRunning || gRestartPending || gExiting) return;
  MarkWorkerStart();
  if (!BeginThread(&WorkerThreadProc)) gWorkerRunning = false;
}

void AskWorkerToStop() {
  gStopRequested = true;
  // At idle priority on a busy machine the worker might not reach its next stop check for a long time.
  SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS);
  SetThreadPriority(gWorkerThread, THREAD_PRIORITY_ABOVE_NORMAL);
}

void StopWorkerAndWait(DWORD poll_ms) {
  AskWorkerToStop();
  theApp.PumpWhile([] { return gWorkerRunning.load(); }, poll_ms);
}

void SavePlacement(HWND window) {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (!GetWindowPlacement(window, &placement)) return;
  SettingSetInt(gSettingsFileName, "Left", placement.rcNormalPosition.left);
  SettingSetInt(gSettingsFileName, "Top", placement.rcNormalPosition.top);
  SettingSetInt(gSettingsFileName, "Right", placement.rcNormalPosition.right);
  SettingSetInt(gSettingsFileName, "Bottom", placement.rcNormalPosition.bottom);
}

}  // namespace

void CTolvaneDoc::OnContinue() { StartWorker(); }
void CTolvaneDoc::OnUpdateStartCommands(CommandUi& ui) { ui.Enable(!gWorkerRunning); }

void CTolvaneDoc::OnStop() { AskWorkerToStop(); }
void CTolvaneDoc::OnUpdateStop(CommandUi& ui) { ui.Enable(gWorkerRunning && !gStopRequested); }

void CTolvaneDoc::StopForRestart() {
  if (!gWorkerRunning) return;
  gRestartPending = true;
  AppendScreenText("Stopping and restarting using new settings.\n");
  StopWorkerAndWait(kRestartPollMs);
}

void CTolvaneDoc::RestartAfterSettings() {
  if (gRestartPending.exchange(false)) StartWorker();
}

void CTolvaneDoc::OnCloseDocument() {
  gExiting = true;
  if (gWorkerRunning) StopWorkerAndWait(kExitPollMs);
  // A second request, such as the end of the session, may have completed the closing during the wait.
  if (!gMainWindow) return;
  if (!gSettingsFileName.empty()) {
    // The exit is a stop for the settings too: a file that another program is writing is waited for only
    // for the few seconds of a stop, and then left as it is.
    gStopRequested = true;
    SavePlacement(gMainWindow);
    ForgetSavesOfPlacesKept();
    ReportUnwrittenSettings();
  }
  Document::OnCloseDocument();
}

}  // namespace vok
