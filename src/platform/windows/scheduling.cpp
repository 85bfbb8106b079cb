// Priority classes, thread priorities and affinity masks.
#include "platform/scheduling.h"

#include <windows.h>

namespace vok {

void SetSchedulingPriority(PriorityClass process, ThreadPriority thread) {
  SetPriorityClass(GetCurrentProcess(),
                   process == PriorityClass::kIdle ? IDLE_PRIORITY_CLASS : NORMAL_PRIORITY_CLASS);
  SetThreadPriority(GetCurrentThread(), static_cast<int>(thread));
}

void PinThreadToProcessor(int processor) {
  SetThreadAffinityMask(GetCurrentThread(), DWORD_PTR{1} << processor);
}

// GetCurrentThread gives a constant that means "the caller" to whichever thread uses it.
ThreadHandle OpenCurrentThread() { return OpenThread(THREAD_SET_INFORMATION, FALSE, GetCurrentThreadId()); }

void CloseThreadHandle(ThreadHandle thread) {
  if (thread) CloseHandle(thread);
}

}  // namespace vok
