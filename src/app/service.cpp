#include "app/service.h"

#include "app/document.h"
#include "app/main_frame.h"
#include "app/resources/ids.h"
#include "driver/control.h"

namespace vok {

char gServiceName[32];

namespace {

constexpr DWORD kPollMs = 50;

SERVICE_STATUS_HANDLE gServiceStatusHandle;
SERVICE_STATUS gServiceStatus;
DWORD gServiceCheckPoint = 1;
int (*gWindowedProgram)();

void LogServiceError(const char* text) {
  const DWORD error = GetLastError();
  const HANDLE source = RegisterEventSourceA(nullptr, gServiceName);
  if (!source) return;
  char heading[256];
  wsprintfA(heading, "%s error: %d", gServiceName, error);
  const char* strings[] = {heading, text};
  ReportEventA(source, EVENTLOG_ERROR_TYPE, 0, 0, nullptr, 2, 0, strings, nullptr);
  DeregisterEventSource(source);
}

BOOL ReportServiceState(DWORD state, DWORD exit_code, DWORD wait_hint) {
  const bool settled = state == SERVICE_RUNNING || state == SERVICE_STOPPED;
  gServiceStatus.dwControlsAccepted =
      state == SERVICE_START_PENDING ? 0 : SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN;
  gServiceStatus.dwCurrentState = state;
  gServiceStatus.dwWin32ExitCode = exit_code;
  gServiceStatus.dwWaitHint = wait_hint;
  gServiceStatus.dwCheckPoint = settled ? 0 : gServiceCheckPoint++;
  const BOOL reported = SetServiceStatus(gServiceStatusHandle, &gServiceStatus);
  if (!reported) LogServiceError("SetServiceStatus");
  return reported;
}

void StopService() {
  ReportServiceState(SERVICE_STOP_PENDING, 0, 0);
  // Or else a restart could put a new worker in the place of the one that is waited for.
  gExiting = true;
  // The service counts as running from before its window exists.
  while (!gMainWindow) Sleep(kPollMs);
  // Sent even if no worker is to be seen: the answer comes after any start that is under way.
  SendMessageA(gMainWindow, WM_COMMAND, ID_STOP, 0);
  while (gWorkerRunning) Sleep(kPollMs);
  ReportServiceState(SERVICE_STOPPED, 0, 0);
  PostMessageA(gMainWindow, WM_COMMAND, ID_APP_EXIT, 0);
}

void WINAPI ServiceControlHandler(DWORD control) {
  if (control == SERVICE_CONTROL_STOP || control == SERVICE_CONTROL_SHUTDOWN) {
    StopService();
  } else {
    ReportServiceState(gServiceStatus.dwCurrentState, 0, 0);
  }
}

void WINAPI ServiceMainProc(DWORD, char** arguments) {
  lstrcpynA(gServiceName, arguments[0], sizeof gServiceName);
  gServiceStatusHandle = RegisterServiceCtrlHandlerA(gServiceName, &ServiceControlHandler);
  if (!gServiceStatusHandle) return;
  gServiceStatus.dwServiceType = SERVICE_WIN32_OWN_PROCESS | SERVICE_INTERACTIVE_PROCESS;
  if (ReportServiceState(SERVICE_RUNNING, 0, 0)) {
    gWindowedProgram();
  } else {
    ReportServiceState(SERVICE_STOPPED, 0, 0);
  }
}

}  // namespace

bool RunAsService(int (*windowed_program)()) {
  gWindowedProgram = windowed_program;
  // The dispatcher starts the one service of a process whatever its name, which is still empty here.
  const SERVICE_TABLE_ENTRYA services[] = {{gServiceName, &ServiceMainProc}, {nullptr, nullptr}};
  if (StartServiceCtrlDispatcherA(services)) return true;
  if (GetLastError() == ERROR_FAILED_SERVICE_CONTROLLER_CONNECT) return false;
  LogServiceError("StartServiceCtrlDispatcher failed.");
  return true;
}

}  // namespace vok
