// The worker: the one thread that does all the arithmetic.
#pragma once

namespace vok {

/// Whether the settings name nothing to do.
bool IsWorkDone();

/// The thread's body, after `MarkWorkerStart`: waits for the boot to complete, does the work that the
/// command line or the settings name, and tells the user what to do next. Returns 0.
unsigned WorkerThreadProc(void* unused = nullptr);

/// Once the settings file holds the position that a failed write left in memory, which any later change
/// writes, such as the window's place at the exit, the saves that finished lines kept for want of it go.
void ForgetSavesOfPlacesKept();

/// At the exit: says which changes of the settings are lost because another program was writing the file
/// when they were to be written.
void ReportUnwrittenSettings();

}  // namespace vok
