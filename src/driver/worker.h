// The worker: the one thread that does all the arithmetic.
#pragma once

namespace vok {

/// Whether the settings name nothing to do.
bool IsWorkDone();

/// The thread's body, after `MarkWorkerStart`: waits for the boot to complete, does the work that the
/// command line or the settings name, and tells the user what to do next. Returns 0.
unsigned WorkerThreadProc(void* unused = nullptr);

}  // namespace vok
