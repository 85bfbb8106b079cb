// Priority as niceness, and affinity, on Linux, where both belong to the calling thread.
#include "platform/scheduling.h"

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>

namespace vok {

void SetSchedulingPriority(PriorityClass process, ThreadPriority thread) {
  // The idle class spans 19 down to 9 and the normal class 6 down to -6, so the order is that of Windows.
  constexpr int kNicest = 19;
  const int level = static_cast<int>(thread);
  const int niceness = process == PriorityClass::kIdle ? 13 - 2 * level : -3 * level;
  setpriority(PRIO_PROCESS, 0, std::min(niceness, kNicest));
}

void PinThreadToProcessor(int processor) {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  CPU_SET(processor, &mask);
  sched_setaffinity(0, sizeof mask, &mask);
}

ThreadHandle OpenCurrentThread() { return nullptr; }

void CloseThreadHandle(ThreadHandle) {}

}  // namespace vok
