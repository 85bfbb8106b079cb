// Running as a Windows service. Nothing is split off for it: the service's main function starts the very
// same windowed program on its own thread.
//
//   first thread     the dispatcher, which calls ServiceControlHandler
//   service thread   ServiceMainProc: the language runtime's start-up, then windows and the message loop
//   worker           the tests
//
// Everything here may run before the language runtime has started, so it keeps to plain data and to calls
// of Windows itself.
#pragma once

#include <windows.h>

namespace vok {

/// The name under which the service was started; empty in an ordinary start.
extern char gServiceName[32];

inline bool RunsAsService() { return gServiceName[0] != '\0'; }

/// Offers the process to the service manager, which then runs `windowed_program` as the service. Returns
/// when the service has stopped or cannot start; false means that no service manager started the process.
bool RunAsService(int (*windowed_program)());

}  // namespace vok
