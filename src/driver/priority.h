// The worker's priority and affinity, and the tests of the system version.
#pragma once

#include <atomic>

#include "platform/scheduling.h"

namespace vok {

/// The worker that last applied its priority, so that the shell can hurry it to a stop; null before that.
inline std::atomic<ThreadHandle> gWorkerThread = nullptr;

/// Gives the calling thread what `gPriority` and `gAffinity` ask for.
void ApplyWorkerPriority();

bool IsWindows9x();
bool IsWindows2000OrLater();

}  // namespace vok
